// Renderers of the simple controls: label, image, button, containers and panels.
import { EVENT } from '../constants.js';
import { body, element, icon, setIcon } from './dom.js';

export const label = {
  create: () => {
    const el = element('div');
    el.dl.text = element('span');
    el.dl.mark = element('span', 'dl-required-mark dl-hidden', '*');
    el.append(el.dl.text, el.dl.mark);
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('text' in changed) el.dl.text.textContent = changed.text ?? '';
    if ('align' in changed) el.style.textAlign = changed.align;
    if ('requiredMark' in changed) el.dl.mark.classList.toggle('dl-hidden', !changed.requiredMark);
  },
};

export const image = {
  create: () => {
    const el = element('div');
    el.dl.img = element('img', 'dl-hidden');
    el.dl.img.alt = '';
    el.dl.icon = icon('');
    el.append(el.dl.img, el.dl.icon);
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('url' in changed) {
      el.dl.img.src = changed.url;
      el.dl.img.classList.toggle('dl-hidden', !changed.url);
    }
    if ('proportional' in changed) el.classList.toggle('dl-proportional', changed.proportional);
    if ('icon' in changed) setIcon(el.dl.icon, changed.icon);
  },
};

export const button = {
  create(node, view) {
    const el = element('button');
    el.type = 'button';
    el.dl.icon = icon('');
    el.dl.caption = element('span', 'dl-caption');
    el.append(el.dl.icon, el.dl.caption);
    el.addEventListener('click', () => view.send(node.id, EVENT.CLICK));
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('caption' in changed) el.dl.caption.textContent = changed.caption ?? '';
    if ('icon' in changed) setIcon(el.dl.icon, changed.icon);
    if ('theme' in changed) {
      el.className = el.className.replace(/\bdl-theme-\S+/g, '').trim();
      el.classList.add(`dl-theme-${changed.theme}`);
    }
    if ('tabStop' in changed) el.tabIndex = changed.tabStop === false ? -1 : 0;
  },
};

function containerRenderer(className) {
  return {
    create(node) {
      const el = body(className, node.props.layout);
      el.dl.body = el;
      return el;
    },
  };
}

export const container = containerRenderer('dl-box');
// A frame whose screen waits for it to be drawn says so once it is in the page.
export const frame = {
  ...containerRenderer('dl-box'),
  placed(entry, view) {
    if (entry.node.props.reportReady) view.formReady(entry.node.id);
  },
};

// A collapsible panel has a tool in its title bar; the browser collapses or expands it at
// once and tells the server, which may answer (e.g. a callout at the collapsed bar).
function toggleCollapsed(el, node, view) {
  const collapsed = !el.classList.contains('dl-collapsed');
  el.classList.toggle('dl-collapsed', collapsed);
  view.send(node.id, collapsed ? EVENT.COLLAPSE : EVENT.EXPAND);
}

export const panel = {
  create(node, view) {
    const el = element('div');
    el.dl.header = element('div', 'dl-panel-header dl-hidden');
    el.dl.title = element('span', 'dl-panel-title');
    el.dl.note = element('span', 'dl-panel-note');
    el.dl.tool = icon('fa fa-angles-left');
    el.dl.tool.classList.add('dl-panel-tool', 'dl-hidden');
    el.dl.header.append(el.dl.title, el.dl.note, el.dl.tool);
    el.dl.header.addEventListener('click', () => {
      if (node.props.collapsible) toggleCollapsed(el, node, view);
    });
    el.dl.body = body('dl-panel-body', node.props.layout);
    el.dl.caption = element('div', 'dl-panel-caption');
    el.dl.body.append(el.dl.caption);
    el.append(el.dl.header, el.dl.body);
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('title' in changed) {
      el.dl.title.textContent = changed.title ?? '';
      el.dl.header.classList.toggle('dl-hidden', !changed.title);
    }
    if ('titleNote' in changed) el.dl.note.textContent = changed.titleNote ?? '';
    if ('caption' in changed) el.dl.caption.textContent = changed.caption ?? '';
    if ('collapsible' in changed) el.dl.tool.classList.toggle('dl-hidden', !changed.collapsible);
    if ('collapsed' in changed) el.classList.toggle('dl-collapsed', !!changed.collapsed);
    if ('bodyPadding' in changed) el.dl.body.style.padding = `${changed.bodyPadding}px`;
    if ('collapsible' in changed) el.dl.tool.classList.toggle('dl-hidden', !changed.collapsible);
    if ('collapsed' in changed) el.classList.toggle('dl-collapsed', !!changed.collapsed);
  },
};
