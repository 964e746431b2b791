// Renderers of the simple controls: label, image, button, containers and panels.
import { EVENT } from '../constants.js';
import { body, element, icon, setIcon } from './dom.js';

export const label = {
  create: () => {
    const el = element('div');
    el.dlText = element('span');
    el.dlMark = element('span', 'dl-required-mark dl-hidden', '*');
    el.append(el.dlText, el.dlMark);
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('text' in changed) el.dlText.textContent = changed.text ?? '';
    if ('align' in changed) el.style.textAlign = changed.align;
    if ('requiredMark' in changed) el.dlMark.classList.toggle('dl-hidden', !changed.requiredMark);
  },
};

export const image = {
  create: () => {
    const el = element('div');
    el.dlImg = element('img', 'dl-hidden');
    el.dlImg.alt = '';
    el.dlIcon = icon('');
    el.append(el.dlImg, el.dlIcon);
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('url' in changed) {
      el.dlImg.src = changed.url;
      el.dlImg.classList.toggle('dl-hidden', !changed.url);
    }
    if ('proportional' in changed) el.classList.toggle('dl-proportional', changed.proportional);
    if ('icon' in changed) setIcon(el.dlIcon, changed.icon);
  },
};

export const button = {
  create(node, view) {
    const el = element('button');
    el.type = 'button';
    el.dlIcon = icon('');
    el.dlCaption = element('span', 'dl-caption');
    el.append(el.dlIcon, el.dlCaption);
    el.addEventListener('click', () => view.send(node.id, EVENT.CLICK));
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('caption' in changed) el.dlCaption.textContent = changed.caption ?? '';
    if ('icon' in changed) setIcon(el.dlIcon, changed.icon);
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
      el.dlBody = el;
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
    el.dlHeader = element('div', 'dl-panel-header dl-hidden');
    el.dlTitle = element('span', 'dl-panel-title');
    el.dlNote = element('span', 'dl-panel-note');
    el.dlTool = icon('fa fa-angles-left');
    el.dlTool.classList.add('dl-panel-tool', 'dl-hidden');
    el.dlHeader.append(el.dlTitle, el.dlNote, el.dlTool);
    el.dlHeader.addEventListener('click', () => {
      if (node.props.collapsible) toggleCollapsed(el, node, view);
    });
    el.dlBody = body('dl-panel-body', node.props.layout);
    el.dlCaption = element('div', 'dl-panel-caption');
    el.dlBody.append(el.dlCaption);
    el.append(el.dlHeader, el.dlBody);
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('title' in changed) {
      el.dlTitle.textContent = changed.title ?? '';
      el.dlHeader.classList.toggle('dl-hidden', !changed.title);
    }
    if ('titleNote' in changed) el.dlNote.textContent = changed.titleNote ?? '';
    if ('caption' in changed) el.dlCaption.textContent = changed.caption ?? '';
    if ('collapsible' in changed) el.dlTool.classList.toggle('dl-hidden', !changed.collapsible);
    if ('collapsed' in changed) el.classList.toggle('dl-collapsed', !!changed.collapsed);
    if ('bodyPadding' in changed) el.dlBody.style.padding = `${changed.bodyPadding}px`;
    if ('collapsible' in changed) el.dlTool.classList.toggle('dl-hidden', !changed.collapsible);
    if ('collapsed' in changed) el.classList.toggle('dl-collapsed', !!changed.collapsed);
  },
};
