// Page control with tabs: headers in a bar, one body shown at a time, close buttons on
// closable tabs. The server decides: a click asks for "change", a close button for "close".
import { EVENT } from '../constants.js';
import { body, element, icon, setIcon } from './dom.js';

function showActive(entry, view) {
  const active = entry.node.props.active;
  for (const id of entry.node.children) {
    const tab = view.entry(id);
    if (!tab) continue;
    const on = id === active;
    tab.el.classList.toggle('dl-active', on);
    tab.el.dl.tabHeader.classList.toggle('dl-active', on);
  }
}

export const pages = {
  create() {
    const el = element('div');
    el.dl.bar = element('div', 'dl-tabbar');
    el.dl.bodies = element('div', 'dl-tab-bodies');
    el.append(el.dl.bar, el.dl.bodies);
    return el;
  },
  update(entry, changed, view) {
    if ('active' in changed) showActive(entry, view);
  },
  placeChild(entry, tab, view) {
    entry.el.dl.bar.append(tab.el.dl.tabHeader);
    entry.el.dl.bodies.append(tab.el);
    showActive(entry, view);
  },
};

export const tab = {
  create(node, view) {
    const el = body('dl-tab-body', node.props.layout ?? 'fit');
    el.dl.body = el;
    const header = element('div', 'dl-tab-header');
    header.dataset.tab = node.id;
    header.dl.icon = icon('');
    header.dl.caption = element('span', 'dl-tab-caption');
    header.dl.close = element('span', 'dl-tab-close dl-hidden');
    header.dl.close.append(icon('fa fa-times'));
    header.append(header.dl.icon, header.dl.caption, header.dl.close);
    header.addEventListener('click', (event) => {
      if (header.dl.close.contains(event.target)) return;
      const pagesEntry = view.entry(node.parent);
      if (pagesEntry && pagesEntry.node.props.active !== node.id) {
        view.send(node.parent, EVENT.CHANGE, { tab: node.id });
      }
    });
    header.dl.close.addEventListener('click', () => {
      view.send(node.parent, EVENT.CLOSE, { tab: node.id });
    });
    el.dl.tabHeader = header;
    return el;
  },
  update(entry, changed) {
    const header = entry.el.dl.tabHeader;
    if ('caption' in changed) header.dl.caption.textContent = changed.caption ?? '';
    if ('icon' in changed) setIcon(header.dl.icon, changed.icon);
    if ('closable' in changed) header.dl.close.classList.toggle('dl-hidden', !changed.closable);
    if ('name' in changed) header.dataset.name = `${changed.name}-header`;
  },
  destroy(entry) {
    entry.el.dl.tabHeader.remove();
  },
};
