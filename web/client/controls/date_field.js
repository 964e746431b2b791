// What the date boxes share: the calendar opened by the box's button, and the check of a
// typed date when the user leaves the box or presses Enter. The calendar (flatpickr,
// Russian, weeks from Monday) sits on an input of its own, so it never reads — and never
// rolls over — what the user types: a text that is no date stays as typed, marked, with a
// callout saying so.
import { OP } from '../constants.js';
import { formatIsoDate, notADateMessage, parseDateText } from './date_text.js';
import { element } from './dom.js';

// Opens a calendar under `input` when `button` is pressed; a picked day goes to
// onPick("yyyy-mm-dd"). `current` gives the date the calendar opens at. The picker's
// destroy() also removes its input.
export function attachCalendar(input, button, current, onPick) {
  if (!window.flatpickr) return null;
  const anchor = element('input', 'dl-calendar-anchor');
  anchor.type = 'text';
  anchor.tabIndex = -1;
  anchor.setAttribute('aria-hidden', 'true');
  document.body.append(anchor);
  const ru = window.flatpickr.l10ns?.ru ?? {};
  const picker = window.flatpickr(anchor, {
    locale: { ...ru, firstDayOfWeek: 1 },
    dateFormat: 'Y-m-d',
    clickOpens: false,
    positionElement: input,
    onChange: (dates, iso) => {
      if (iso) onPick(iso);
    },
  });
  const destroy = picker.destroy.bind(picker);
  picker.destroy = () => {
    destroy();
    anchor.remove();
  };
  button.addEventListener('click', () => {
    if (input.disabled || input.readOnly) return;
    if (picker.isOpen) {
      picker.close();
      return;
    }
    picker.setDate(current() ?? null, false, 'Y-m-d');
    picker.open();
  });
  return picker;
}

// Checks the typed text on leaving the box or Enter; `onDate(iso or null)` gets a date, a
// text that is no date gets the mark and the callout instead.
export function checkTypedDates(input, node, view, onDate) {
  const check = () => {
    const iso = parseDateText(input.value);
    input.classList.toggle('dl-invalid', iso === undefined);
    if (iso === undefined) {
      view.command({ op: OP.CALLOUT, id: node.id, message: notADateMessage(input.value),
                     arrow: 'left', style: 'warning' });
      return;
    }
    onDate(iso);
  };
  input.addEventListener('change', check);
  input.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && input.classList.contains('dl-invalid')) check();
  });
}

// Shows a date in the box unless the user is typing there (or has left a wrong date in it).
export function showDate(input, iso, format) {
  if (input.classList.contains('dl-invalid') && document.activeElement === input) return;
  input.classList.remove('dl-invalid');
  const text = formatIsoDate(iso, format);
  if (document.activeElement === input && input.dl.typed) return;
  if (input.value !== text) input.value = text;
}
