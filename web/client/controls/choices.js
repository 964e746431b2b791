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
    el.dlInput = input;
    el.dlCaption = element('span', 'dl-checkbox-caption');
    box.append(input, el.dlCaption);
    el.dlSlot.append(box);
    input.addEventListener('change', () => view.send(node.id, EVENT.VALUE,
                                                     { value: input.checked }));
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    updateField(el, null, changed);
    if ('caption' in changed) el.dlCaption.textContent = changed.caption ?? '';
    if ('value' in changed) el.dlInput.checked = changed.value === true;
    if ('enabled' in changed) el.dlInput.disabled = changed.enabled === false;
    if ('readOnly' in changed) el.dlInput.disabled = !!changed.readOnly;
    if ('tabStop' in changed) el.dlInput.tabIndex = changed.tabStop === false ? -1 : 0;
  },
  focus(entry) {
    entry.el.dlInput.focus();
  },
};

function paintToggle(el, props) {
  const on = props.value === true;
  el.dlSwitch.classList.toggle('dl-on', on);
  el.dlSwitch.textContent = (on ? props.onText : props.offText) ?? '';
  el.dlSwitch.style.background = (on ? props.onColor : props.offColor) ?? '';
  el.dlSwitch.setAttribute('aria-checked', String(on));
}

export const toggle = {
  create(node, view) {
    const el = fieldShell();
    el.dlSwitch = element('button', 'dl-toggle-switch');
    el.dlSwitch.type = 'button';
    el.dlSwitch.setAttribute('role', 'switch');
    el.dlSlot.append(el.dlSwitch);
    el.dlSwitch.addEventListener('click', () => {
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
    el.dlFrame = element('fieldset', 'dl-radiogroup-frame');
    el.dlLegend = element('legend', 'dl-radiogroup-title');
    el.dlItems = element('div', 'dl-radiogroup-items');
    el.dlFrame.append(el.dlLegend, el.dlItems);
    el.dlSlot.append(el.dlFrame);
    el.dlSend = (value) => view.send(node.id, EVENT.VALUE, { value });
    return el;
  },
  update(entry, changed) {
    const { el, node } = entry;
    updateField(el, null, changed);
    if ('title' in changed) el.dlLegend.textContent = changed.title ?? '';
    if ('columns' in changed) {
      el.dlItems.style.gridTemplateColumns = `repeat(${changed.columns}, auto)`;
    }
    if ('items' in changed) {
      el.dlItems.replaceChildren();
      for (const item of changed.items ?? []) {
        const label = element('label', 'dl-radio');
        const input = element('input');
        input.type = 'radio';
        input.name = `dl-radio-${node.id}`;
        input.dlValue = item.value;
        input.addEventListener('change', () => { if (input.checked) el.dlSend(item.value); });
        label.append(input, element('span', '', item.caption));
        el.dlItems.append(label);
      }
    }
    for (const input of el.dlItems.querySelectorAll('input')) {
      input.checked = input.dlValue === node.props.value;
      input.disabled = node.props.enabled === false || !!node.props.readOnly;
    }
  },
  focus(entry) {
    entry.el.dlItems.querySelector('input:checked, input')?.focus();
  },
};
