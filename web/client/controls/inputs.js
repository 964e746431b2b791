// Renderers of the text-like input controls: text box, memo, number box, date box.
import { EVENT } from '../constants.js';
import { element } from './dom.js';
import {
  fieldShell, fieldTrigger, reportValue, selectWholeText, setInputText, trackTyping, updateField,
} from './field.js';
import { attachCalendar, checkTypedDates, showDate } from './date_field.js';
import { formatIsoDate, parseDateText } from './date_text.js';
import { formatNumber, parseNumber } from './number_text.js';
import { applyMask } from './input_mask.js';
import { attachMeter } from './password_meter.js';

// A masked box shapes the text as the user types; the caret goes to the end of it.
function attachMask(input, node) {
  input.addEventListener('input', () => {
    const mask = node.props.inputMask;
    if (!mask) return;
    const shaped = applyMask(mask, input.value);
    if (shaped !== input.value) input.value = shaped;
  });
}

function inputType(props) {
  return props.password ? 'password' : (props.inputType || 'text');
}

// A button at the box's right end that empties it and reports the empty text at once.
function showClearButton(el, shown) {
  if (shown && !el.dl.clear) {
    el.dl.clear = fieldTrigger('fa fa-times', 'dl-clear-trigger');
    el.dl.clear.title = 'Очистить';
    el.dl.clear.addEventListener('click', () => {
      el.dl.input.value = '';
      el.dl.input.dispatchEvent(new Event('input'));
      el.dl.commit();
      el.dl.input.focus();
    });
    el.append(el.dl.clear);
  }
  el.dl.clear?.classList.toggle('dl-hidden', !shown);
}

function textRenderer(tag) {
  return {
    create(node, view) {
      const el = fieldShell();
      const input = element(tag, 'dl-input');
      input.autocomplete = 'off';
      el.dl.input = input;
      el.dl.slot.append(input);
      trackTyping(input, node);
      // Shaped before it is reported, so the server receives the masked text.
      if (tag === 'input') attachMask(input, node);
      el.dl.commit = reportValue(input, node, view, () => input.value);
      if (tag === 'input' && node.props.strengthMeter) el.dl.meter = attachMeter(el.dl.slot, input);
      input.addEventListener('focus', () => {
        if (node.props.readOnlyUntilFocus) input.readOnly = !!node.props.readOnly;
      });
      return el;
    },
    update(entry, changed) {
      const input = entry.el.dl.input;
      const { props } = entry.node;
      updateField(entry.el, input, changed);
      if (('password' in changed || 'inputType' in changed) && tag === 'input') {
        input.type = inputType(props);
      }
      if ('autocomplete' in changed) input.autocomplete = changed.autocomplete || 'off';
      if (('readOnlyUntilFocus' in changed || 'readOnly' in changed)
          && props.readOnlyUntilFocus && document.activeElement !== input) {
        input.readOnly = true;
      }
      if ('value' in changed) {
        setInputText(input, changed.value ?? '');
        entry.el.dl.meter?.();
      }
      if ('clearButton' in changed) showClearButton(entry.el, changed.clearButton);
    },
    focus(entry) {
      entry.el.dl.input.focus();
    },
  };
}

export const textedit = textRenderer('input');
export const memo = textRenderer('textarea');

function numberOptions(props) {
  return {
    decimals: props.decimals ?? -1,
    decimalSeparator: props.decimalSeparator ?? ',',
    thousandSeparator: props.thousandSeparator ?? '',
    allowDecimals: props.allowDecimals !== false,
  };
}

// Shows the formatted number, or the plain one while the box has the focus.
function showNumber(input, node) {
  const options = numberOptions(node.props);
  const value = node.props.value;
  const focused = document.activeElement === input;
  setInputText(input, focused ? formatNumber(value, { decimalSeparator: options.decimalSeparator })
    : formatNumber(value, options));
}

// A click that gives the box the focus ends with a mouseup that would put the caret back
// inside the selected number; that one mouseup keeps the selection instead.
function keepSelectionOnFocusingClick(input) {
  input.addEventListener('mousedown', () => {
    input.dl.focusingClick = document.activeElement !== input;
  });
  input.addEventListener('mouseup', (event) => {
    if (!input.dl.focusingClick) return;
    input.dl.focusingClick = false;
    if (!input.dl.typed) {
      event.preventDefault();
      input.select();
    }
  });
}

export const numberedit = {
  create(node, view) {
    const el = fieldShell();
    const input = element('input', 'dl-input dl-number');
    input.autocomplete = 'off';
    input.inputMode = 'decimal';
    el.dl.input = input;
    el.dl.slot.append(input);
    trackTyping(input, node);
    keepSelectionOnFocusingClick(input);
    reportValue(input, node, view, () => {
      const number = parseNumber(input.value, numberOptions(node.props));
      input.classList.toggle('dl-invalid', number === undefined);
      if (number !== undefined) {
        node.props.value = number;
        input.dl.typedValue = number;
      }
      return number;
    });
    input.addEventListener('focus', () => {
      // The whole plain number is selected (by Tab or by a click): a caret left inside "150"
      // would make typed "5000" "5000150".
      showNumber(input, node);
      selectWholeText(input);
    });
    input.addEventListener('blur', () => {
      // Text that is no number goes to the server as typed, which refuses it with a callout;
      // the box shows its number again.
      if (input.classList.contains('dl-invalid')) {
        view.send(node.id, EVENT.VALUE, { value: input.value });
      }
      input.classList.remove('dl-invalid');
      showNumber(input, node);
    });
    return el;
  },
  update(entry, changed) {
    const { el, node } = entry;
    updateField(el, el.dl.input, changed);
    if ('value' in changed && document.activeElement === el.dl.input && el.dl.input.dl.typed) {
      // A stale value of the server: the number being typed stays, also after the blur.
      node.props.value = el.dl.input.dl.typedValue;
      return;
    }
    if ('value' in changed || 'decimals' in changed || 'thousandSeparator' in changed) {
      showNumber(el.dl.input, node);
    }
  },
  focus(entry) {
    entry.el.dl.input.focus();
  },
};

// A date box: its value is "yyyy-mm-dd" or null. A typed text is sent once it is a real
// date; the calendar button picks one.
export const dateedit = {
  create(node, view) {
    const el = fieldShell();
    const input = element('input', 'dl-input dl-date');
    input.autocomplete = 'off';
    const button = fieldTrigger('fa fa-calendar');
    el.dl.input = input;
    el.dl.slot.append(input, button);
    trackTyping(input, node);
    reportValue(input, node, view, () => parseDateText(input.value));
    checkTypedDates(input, node, view, () => {});
    el.dl.picker = attachCalendar(input, button, () => node.props.value, (iso) => {
      input.classList.remove('dl-invalid');
      input.value = formatIsoDate(iso, node.props.format);
      node.props.value = iso;
      view.setValue(node.id, iso);
      view.commitValue(node.id);
    });
    return el;
  },
  update(entry, changed) {
    const { el, node } = entry;
    updateField(el, el.dl.input, changed);
    if ('value' in changed || 'format' in changed) {
      showDate(el.dl.input, node.props.value, node.props.format);
    }
  },
  focus(entry) {
    entry.el.dl.input.focus();
  },
  destroy(entry) {
    entry.el.dl.picker?.destroy();
  },
};
