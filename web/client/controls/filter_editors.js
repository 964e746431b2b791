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
    el.dlInput = element('input', 'dl-input');
    el.dlInput.readOnly = true;
    el.dlTrigger = icon('fa fa-calendar');
    el.dlTrigger.classList.add('dl-box-trigger');
    el.dlTrigger.addEventListener('click', () => view.send(node.id, EVENT.TRIGGER, { button: 0 }));
    el.dlInput.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') view.send(node.id, EVENT.AJAX, { event: 'select' });
    });
    el.append(el.dlInput,
              clearButton(() => view.send(node.id, EVENT.AJAX, { event: 'clickclearButton' })),
              el.dlTrigger);
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('value' in changed) el.dlInput.value = changed.value ?? '';
    if ('placeholder' in changed) el.dlInput.placeholder = changed.placeholder ?? '';
  },
};

export const dropdown = {
  create(node, view) {
    const el = element('div', 'dl-filter-box');
    el.dlSelect = element('select', 'dl-input');
    const changed = () => view.send(node.id, EVENT.CHANGE, { value: el.dlSelect.value });
    el.dlSelect.addEventListener('change', changed);
    el.append(el.dlSelect, clearButton(() => {
      el.dlSelect.value = '';
      changed();
    }));
    return el;
  },
  update(entry, changed) {
    const select = entry.el.dlSelect;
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
