// Editors that grids show in their header filter row: the read-only range box with its
// calendar and clear buttons, and a drop-down of fixed items with a clear button.
import { EVENT } from '../constants.js';
import { element, icon } from './dom.js';

function clearButton(onClick) {
  const button = element('span', 'dl-box-clear');
  button.append(icon('fa fa-times'));
  button.title = 'Очистить';
  button.addEventListener('click', onClick);
  return button;
}

export const rangebox = {
  create(node, view) {
    const el = element('div', 'dl-filter-box');
    el.dl.input = element('input', 'dl-input');
    el.dl.input.readOnly = true;
    el.dl.trigger = icon('fa fa-calendar');
    el.dl.trigger.classList.add('dl-box-trigger');
    el.dl.trigger.addEventListener('click', () => view.send(node.id, EVENT.TRIGGER, { button: 0 }));
    el.dl.input.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') view.send(node.id, EVENT.AJAX, { event: 'select' });
    });
    el.append(el.dl.input,
              clearButton(() => view.send(node.id, EVENT.AJAX, { event: 'clickclearButton' })),
              el.dl.trigger);
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('value' in changed) el.dl.input.value = changed.value ?? '';
    if ('placeholder' in changed) el.dl.input.placeholder = changed.placeholder ?? '';
  },
};

export const dropdown = {
  create(node, view) {
    const el = element('div', 'dl-filter-box');
    el.dl.select = element('select', 'dl-input');
    const changed = () => view.send(node.id, EVENT.CHANGE, { value: el.dl.select.value });
    el.dl.select.addEventListener('change', changed);
    el.append(el.dl.select, clearButton(() => {
      el.dl.select.value = '';
      changed();
    }));
    return el;
  },
  update(entry, changed) {
    const select = entry.el.dl.select;
    const props = entry.node.props;
    if ('items' in changed || 'placeholder' in changed) {
      select.replaceChildren();
      const none = element('option', null, props.placeholder ?? '');
      none.value = '';
      select.append(none);
      for (const item of props.items ?? []) {
        const option = element('option', null, item);
        option.value = item;
        select.append(option);
      }
      select.value = props.value ?? '';
    }
    if ('value' in changed) select.value = changed.value ?? '';
  },
};
