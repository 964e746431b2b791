// Status bar and timer.
import { EVENT } from '../constants.js';
import { element } from './dom.js';

export const statusbar = {
  create: () => element('div'),
  update(entry, changed) {
    if (!('panels' in changed)) return;
    const { el } = entry;
    const panels = changed.panels ?? [];
    while (el.children.length > panels.length) el.lastChild.remove();
    panels.forEach((panel, index) => {
      let cell = el.children[index];
      if (!cell) {
        cell = element('div', 'dl-status-panel');
        el.append(cell);
      }
      cell.style.width = `${panel.width}px`;
      cell.style.textAlign = panel.align;
      cell.textContent = panel.text ?? '';
    });
  },
};

export const timer = {
  create: () => element('span', 'dl-hidden'),
  update(entry, changed, view) {
    if (!('interval' in changed) && !('enabled' in changed)) return;
    clearInterval(entry.interval);
    const { node } = entry;
    if (node.props.enabled === false) return;
    entry.interval = setInterval(() => view.send(node.id, EVENT.TIMER), node.props.interval);
  },
  destroy(entry) {
    clearInterval(entry.interval);
  },
};
