// Renderers of the choice controls: check box, on/off toggle, radio group. A choice is
// sent to the server at once.
import { EVENT } from '../constants.js';
import { element } from './dom.js';
import { fieldShell, updateField } from './field.js';

export const checkbox = {
  create(node, view) {
    const el = fieldShell();
    const box = element('label', 'dl-checkbox-box');
    const input = element('input');
    input.type = 'checkbox';
    el.dl.input = input;
    el.dl.caption = element('span', 'dl-checkbox-caption');
    box.append(input, el.dl.caption);
    el.dl.slot.append(box);
    input.addEventListener('change', () => view.send(node.id, EVENT.VALUE,
                                                     { value: input.checked }));
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    updateField(el, null, changed);
    if ('caption' in changed) el.dl.caption.textContent = changed.caption ?? '';
    if ('value' in changed) el.dl.input.checked = changed.value === true;
    if ('enabled' in changed) el.dl.input.disabled = changed.enabled === false;
    if ('readOnly' in changed) el.dl.input.disabled = !!changed.readOnly;
    if ('tabStop' in changed) el.dl.input.tabIndex = changed.tabStop === false ? -1 : 0;
  },
  focus(entry) {
    entry.el.dl.input.focus();
  },
};

function paintToggle(el, props) {
  const on = props.value === true;
  el.dl.switch.classList.toggle('dl-on', on);
  el.dl.switch.textContent = (on ? props.onText : props.offText) ?? '';
  el.dl.switch.style.background = (on ? props.onColor : props.offColor) ?? '';
  el.dl.switch.setAttribute('aria-checked', String(on));
}

export const toggle = {
  create(node, view) {
    const el = fieldShell();
    el.dl.switch = element('button', 'dl-toggle-switch');
    el.dl.switch.type = 'button';
    el.dl.switch.setAttribute('role', 'switch');
    el.dl.slot.append(el.dl.switch);
    el.dl.switch.addEventListener('click', () => {
      if (node.props.readOnly || node.props.enabled === false) return;
      node.props.value = node.props.value !== true;
      paintToggle(el, node.props);
      view.send(node.id, EVENT.VALUE, { value: node.props.value });
    });
    return el;
  },
  update(entry, changed) {
    updateField(entry.el, null, changed);
    paintToggle(entry.el, entry.node.props);
  },
};

export const radiogroup = {
  create(node, view) {
    const el = fieldShell();
    el.dl.frame = element('fieldset', 'dl-radiogroup-frame');
    el.dl.legend = element('legend', 'dl-radiogroup-title');
    el.dl.items = element('div', 'dl-radiogroup-items');
    el.dl.frame.append(el.dl.legend, el.dl.items);
    el.dl.slot.append(el.dl.frame);
    el.dl.send = (value) => view.send(node.id, EVENT.VALUE, { value });
    return el;
  },
  update(entry, changed) {
    const { el, node } = entry;
    updateField(el, null, changed);
    if ('title' in changed) el.dl.legend.textContent = changed.title ?? '';
    if ('columns' in changed) {
      el.dl.items.style.gridTemplateColumns = `repeat(${changed.columns}, auto)`;
    }
    if ('items' in changed) {
      el.dl.items.replaceChildren();
      for (const item of changed.items ?? []) {
        const label = element('label', 'dl-radio');
        const input = element('input');
        input.type = 'radio';
        input.name = `dl-radio-${node.id}`;
        input.dl.value = item.value;
        input.addEventListener('change', () => { if (input.checked) el.dl.send(item.value); });
        label.append(input, element('span', '', item.caption));
        el.dl.items.append(label);
      }
    }
    for (const input of el.dl.items.querySelectorAll('input')) {
      input.checked = input.dl.value === node.props.value;
      input.disabled = node.props.enabled === false || !!node.props.readOnly;
    }
  },
  focus(entry) {
    entry.el.dl.items.querySelector('input:checked, input')?.focus();
  },
};
