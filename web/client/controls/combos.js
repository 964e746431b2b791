// Renderers of the list boxes: the lookup box (shows the row its key names; optionally a
// drop-down of the list's rows) and the combo box with server suggestions.
import { EVENT } from '../constants.js';
import { element } from './dom.js';
import { fieldShell, fieldTrigger, setInputText, trackTyping, updateField } from './field.js';

const QUERY_DELAY_MS = 300;

export const lookupcombo = {
  create(node, view) {
    const el = fieldShell();
    el.dl.input = element('input', 'dl-input');
    el.dl.input.readOnly = true;
    el.dl.select = element('select', 'dl-input dl-hidden');
    el.dl.slot.append(el.dl.input, el.dl.select);
    el.dl.select.addEventListener('change', () => {
      const row = el.dl.select.selectedIndex - 1;
      const item = (node.props.items ?? [])[row];
      // The row tells apart entries that share a key (a region listed once per driver).
      // Both are kept here too: the server does not echo what the browser already shows.
      node.props.row = item ? row : null;
      node.props.value = item ? item.key : null;
      view.send(node.id, EVENT.VALUE, { value: item ? item.key : null, row: item ? row : null });
    });
    return el;
  },
  update(entry, changed) {
    const { el, node } = entry;
    updateField(el, el.dl.input, { ...changed, readOnly: true });
    if ('emptyText' in changed) el.dl.input.placeholder = changed.emptyText ?? '';
    if ('text' in changed) el.dl.input.value = changed.text ?? '';
    const withList = node.props.showTrigger !== false && !node.props.readOnly;
    el.dl.input.classList.toggle('dl-hidden', withList);
    el.dl.select.classList.toggle('dl-hidden', !withList);
    if ('items' in changed) {
      el.dl.select.replaceChildren(element('option', '', ''));
      for (const item of changed.items ?? []) el.dl.select.append(element('option', '', item.text));
    }
    const items = node.props.items ?? [];
    const picked = items[node.props.row];
    const index = picked && picked.key === node.props.value
      ? node.props.row : items.findIndex((item) => item.key === node.props.value);
    el.dl.select.selectedIndex = index + 1;
    el.dl.select.disabled = node.props.enabled === false;
  },
  focus(entry) {
    const { el } = entry;
    (el.dl.select.classList.contains('dl-hidden') ? el.dl.input : el.dl.select).focus();
  },
};

function closeList(el) {
  el.dl.list.classList.add('dl-hidden');
}

// Marks the suggestion `step` rows from the marked one (from the first or the last when none
// is), going round.
function moveMark(list, step) {
  const rows = [...list.children];
  if (rows.length === 0) return;
  const marked = rows.findIndex((row) => row.classList.contains('dl-active'));
  const next = marked < 0 ? (step > 0 ? 0 : rows.length - 1)
    : (marked + step + rows.length) % rows.length;
  rows.forEach((row, index) => row.classList.toggle('dl-active', index === next));
  rows[next].scrollIntoView({ block: 'nearest' });
}

// Arrow keys mark a suggestion of the open list, Enter chooses the marked one and Escape
// closes the list; those keys then go no further (not to the dialog's Enter or Escape).
function onListKey(event, el) {
  const open = !el.dl.list.classList.contains('dl-hidden');
  if (!open) return;
  if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
    moveMark(el.dl.list, event.key === 'ArrowDown' ? 1 : -1);
  } else if (event.key === 'Enter') {
    const marked = el.dl.list.querySelector('.dl-active');
    if (!marked) return;
    el.dl.choose(marked.textContent);
  } else if (event.key === 'Escape') {
    closeList(el);
  } else {
    return;
  }
  event.preventDefault();
  event.stopPropagation();
}

function choose(el, node, view, text) {
  el.dl.input.value = text;
  node.props.value = text;
  closeList(el);
  view.send(node.id, EVENT.VALUE, { value: text });
}

export const combobox = {
  create(node, view) {
    const el = fieldShell();
    const input = element('input', 'dl-input');
    input.autocomplete = 'off';
    const clear = fieldTrigger('fa fa-times', 'dl-combo-clear');
    el.dl.list = element('div', 'dl-combo-list dl-hidden');
    el.dl.input = input;
    el.dl.slot.append(input, clear, el.dl.list);
    trackTyping(input, node);
    let timer = null;
    input.addEventListener('input', () => {
      node.props.value = input.value;
      view.setValue(node.id, input.value);
      clearTimeout(timer);
      timer = setTimeout(() => view.send(node.id, EVENT.QUERY, { text: input.value }),
                         QUERY_DELAY_MS);
    });
    input.addEventListener('blur', () => setTimeout(() => closeList(el), 200));
    input.addEventListener('keydown', (event) => onListKey(event, el));
    clear.addEventListener('click', () => choose(el, node, view, ''));
    el.dl.choose = (text) => choose(el, node, view, text);
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    updateField(el, el.dl.input, changed);
    if ('value' in changed) setInputText(el.dl.input, changed.value ?? '');
    if ('items' in changed && Array.isArray(changed.items)) {
      el.dl.list.replaceChildren();
      for (const text of changed.items) {
        const item = element('div', 'dl-combo-item', text);
        item.addEventListener('mousedown', (event) => {
          event.preventDefault();
          el.dl.choose(text);
        });
        el.dl.list.append(item);
      }
      el.dl.list.classList.toggle('dl-hidden',
        changed.items.length === 0 || document.activeElement !== el.dl.input);
    }
  },
  focus(entry) {
    entry.el.dl.input.focus();
  },
};
