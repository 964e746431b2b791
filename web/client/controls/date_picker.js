// Date fields and month calendars (flatpickr, Russian, weeks from Monday). Dates travel as
// "dd.mm.yyyy" text; a typed text is sent once it is a real date.
import { EVENT } from '../constants.js';
import { attachCalendar, checkTypedDates, showDate } from './date_field.js';
import { formatIsoDate, parseDateText } from './date_text.js';
import { element } from './dom.js';
import { fieldTrigger } from './field.js';

const FORMAT = 'd.m.Y';

export const datepicker = {
  create(node, view) {
    const el = element('div', 'dl-datepicker');
    el.dl.label = element('label', 'dl-field-label dl-hidden');
    el.dl.input = element('input', 'dl-input');
    el.append(el.dl.label, el.dl.input);
    const locale = window.flatpickr?.l10ns?.ru ?? {};
    if (node.props.calendar) {
      // An always-open month calendar: nothing is typed, so its input is not shown.
      el.dl.input.classList.add('dl-hidden');
      el.dl.picker = window.flatpickr(el.dl.input, {
        dateFormat: FORMAT,
        inline: true,
        locale: { ...locale, firstDayOfWeek: 1 },
        onChange: (dates, text) => {
          if (!el.dl.applying) view.send(node.id, EVENT.CHANGE, { value: text });
        },
      });
      return el;
    }
    const input = el.dl.input;
    const send = (iso) => {
      const text = formatIsoDate(iso);
      input.value = text;
      if (text !== (node.props.value ?? '')) {
        node.props.value = text;
        view.send(node.id, EVENT.CHANGE, { value: text });
      }
    };
    checkTypedDates(input, node, view, send);
    const button = fieldTrigger('fa fa-calendar');
    el.append(button);
    el.dl.picker = attachCalendar(input, button, () => parseDateText(node.props.value),
                                 (iso) => {
                                   input.classList.remove('dl-invalid');
                                   send(iso);
                                 });
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('value' in changed) {
      if (entry.node.props.calendar) {
        el.dl.applying = true;
        el.dl.picker?.setDate(changed.value || null, false, FORMAT);
        el.dl.applying = false;
      } else {
        showDate(el.dl.input, parseDateText(changed.value), 'dd.MM.yyyy');
      }
    }
    if ('fieldLabel' in changed) {
      el.dl.label.textContent = changed.fieldLabel ?? '';
      el.dl.label.classList.toggle('dl-hidden', !changed.fieldLabel);
    }
  },
  destroy(entry) {
    entry.el.dl.picker?.destroy();
  },
};
