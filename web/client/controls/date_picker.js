// Date fields and month calendars drawn with flatpickr (Russian, weeks from Monday). Dates
// travel as "dd.mm.yyyy" text.
import { EVENT } from '../constants.js';
import { element } from './dom.js';

const FORMAT = 'd.m.Y';

export const datepicker = {
  create(node, view) {
    const el = element('div', 'dl-datepicker');
    el.dlLabel = element('label', 'dl-field-label dl-hidden');
    el.dlInput = element('input', 'dl-input');
    el.append(el.dlLabel, el.dlInput);
    const locale = window.flatpickr?.l10ns?.ru ?? {};
    el.dlPicker = window.flatpickr(el.dlInput, {
      dateFormat: FORMAT,
      allowInput: !node.props.calendar,
      inline: !!node.props.calendar,
      locale: { ...locale, firstDayOfWeek: 1 },
      onChange: (dates, text) => {
        if (el.dlApplying) return;
        view.send(node.id, EVENT.CHANGE, { value: text });
      },
    });
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('value' in changed) {
      el.dlApplying = true;
      el.dlPicker.setDate(changed.value || null, false, FORMAT);
      el.dlApplying = false;
    }
    if ('fieldLabel' in changed) {
      el.dlLabel.textContent = changed.fieldLabel ?? '';
      el.dlLabel.classList.toggle('dl-hidden', !changed.fieldLabel);
    }
  },
  destroy(entry) {
    entry.el.dlPicker?.destroy();
  },
};
