// What the input controls share: the caption at the left, the empty text, read-only and
// enabled states, selecting the text on focus, and the focus rule — an input the user is
// typing in keeps its text when a (stale) value of the server arrives.
import { element } from './dom.js';

const STYLESHEET = new URL('./inputs.css', import.meta.url).href;

function ensureStylesheet() {
  if (document.querySelector(`link[href="${STYLESHEET}"]`)) return;
  const link = document.createElement('link');
  link.rel = 'stylesheet';
  link.href = STYLESHEET;
  document.head.append(link);
}

// The outer element: a caption and a slot for the control itself.
export function fieldShell() {
  ensureStylesheet();
  const el = element('div', 'dl-field');
  el.dl.label = element('label', 'dl-field-label dl-hidden');
  el.dl.slot = element('div', 'dl-field-slot');
  el.append(el.dl.label, el.dl.slot);
  return el;
}

// A small icon button at the right of the input; the Tab key skips it.
export function fieldTrigger(iconClass, extraClass = '') {
  const button = element('button', `dl-field-trigger ${extraClass}`.trim());
  button.type = 'button';
  button.tabIndex = -1;
  button.append(element('i', iconClass));
  return button;
}

// Selects the input's whole text as it gets the focus, so that typing replaces it. At once,
// because a key pressed right after a Tab may come before any timer; and again after a
// click's caret has been placed, unless typing has begun by then (what was typed would be
// selected and replaced by the next key).
export function selectWholeText(input) {
  input.select();
  setTimeout(() => {
    if (document.activeElement === input && !input.dl.typed) input.select();
  }, 0);
}

// Remembers whether the user typed since the input got the focus.
export function trackTyping(input, node) {
  input.addEventListener('focus', () => {
    input.dl.typed = false;
    if (node.props.selectOnFocus) selectWholeText(input);
  });
  input.addEventListener('input', () => { input.dl.typed = true; });
  input.addEventListener('blur', () => { input.dl.typed = false; });
}

// Reports what the user types: each change is recorded (it goes ahead of the next event),
// leaving the box or pressing Enter sends it at once so that values calculated from it
// follow, and with a change delay it is also sent once typing pauses. `read` gives the
// input's value, or undefined while the text is no valid value.
export function reportValue(input, node, view, read) {
  let cancelWait = null;
  const commit = () => {
    cancelWait?.();
    cancelWait = null;
    // What the server answers to the value sent now is not stale: it may replace the text.
    input.dl.typed = false;
    view.commitValue(node.id);
  };
  input.addEventListener('input', () => {
    const value = read();
    if (value === undefined) {
      view.forgetValue(node.id);  // an earlier valid text is no longer what the box shows
      return;
    }
    view.setValue(node.id, value);
    if (node.props.changeDelay > 0) {
      cancelWait?.();
      cancelWait = view.later(commit, node.props.changeDelay);
    }
  });
  input.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') commit();
  });
  input.addEventListener('blur', commit);
  return commit;
}

// Sets the text of an input unless the user is typing in it.
export function setInputText(input, text) {
  if (document.activeElement === input && input.dl.typed) return;
  if (input.value !== text) input.value = text;
}

// Applies the shared properties to the shell and to its input (if any).
export function updateField(el, input, changed) {
  if ('fieldLabel' in changed) {
    el.dl.label.textContent = changed.fieldLabel ?? '';
    el.dl.label.classList.toggle('dl-hidden', !changed.fieldLabel);
  }
  if ('labelWidth' in changed) el.dl.label.style.width = `${changed.labelWidth}px`;
  if (!input) return;
  if ('emptyText' in changed) input.placeholder = changed.emptyText ?? '';
  if ('readOnly' in changed) {
    // A box that cannot be typed in is no stop for Tab or Enter.
    input.readOnly = !!changed.readOnly;
    input.tabIndex = changed.readOnly ? -1 : 0;
  }
  if ('enabled' in changed) input.disabled = changed.enabled === false;
  if ('maxLength' in changed && changed.maxLength > 0) input.maxLength = changed.maxLength;
  if ('fontSize' in changed) input.style.fontSize = `${changed.fontSize}px`;
}
