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
    tab.el.dlTabHeader.classList.toggle('dl-active', on);
  }
}

export const pages = {
  create() {
    const el = element('div');
    el.dlBar = element('div', 'dl-tabbar');
    el.dlBodies = element('div', 'dl-tab-bodies');
    el.append(el.dlBar, el.dlBodies);
    return el;
  },
  update(entry, changed, view) {
    if ('active' in changed) showActive(entry, view);
  },
  placeChild(entry, tab, view) {
    entry.el.dlBar.append(tab.el.dlTabHeader);
    entry.el.dlBodies.append(tab.el);
    showActive(entry, view);
  },
};

export const tab = {
  create(node, view) {
    const el = body('dl-tab-body', node.props.layout ?? 'fit');
    el.dlBody = el;
    const header = element('div', 'dl-tab-header');
    header.dataset.tab = node.id;
    header.dlIcon = icon('');
    header.dlCaption = element('span', 'dl-tab-caption');
    header.dlClose = element('span', 'dl-tab-close dl-hidden');
    header.dlClose.append(icon('fa fa-times'));
    header.append(header.dlIcon, header.dlCaption, header.dlClose);
    header.addEventListener('click', (event) => {
      if (header.dlClose.contains(event.target)) return;
      const pagesEntry = view.entry(node.parent);
      if (pagesEntry && pagesEntry.node.props.active !== node.id) {
        view.send(node.parent, EVENT.CHANGE, { tab: node.id });
      }
    });
    header.dlClose.addEventListener('click', () => {
      view.send(node.parent, EVENT.CLOSE, { tab: node.id });
    });
    el.dlTabHeader = header;
    return el;
  },
  update(entry, changed) {
    const header = entry.el.dlTabHeader;
    if ('caption' in changed) header.dlCaption.textContent = changed.caption ?? '';
    if ('icon' in changed) setIcon(header.dlIcon, changed.icon);
    if ('closable' in changed) header.dlClose.classList.toggle('dl-hidden', !changed.closable);
    if ('name' in changed) header.dataset.name = `${changed.name}-header`;
  },
  destroy(entry) {
    entry.el.dlTabHeader.remove();
  },
};
