// Forms: a centred window (optionally modal, over a mask) or a whole page. Keyboard
// navigation moves between fields with Enter / Shift+Enter and submits with Enter on the
// last field; Esc cancels. Tab and Shift+Tab go round the stops of a modal window and never
// leave it for the page behind; read-only boxes are no stops (their tabIndex is -1).
import { EVENT } from '../constants.js';
import { body, element, icon, setIcon } from './dom.js';

function fields(el) {
  return [...el.querySelectorAll('input:not([type=hidden]), textarea, select')]
    .filter((input) => !input.disabled && input.offsetParent !== null && input.tabIndex >= 0);
}

const STOPS = 'input:not([type=hidden]), textarea, select, button, a[href], [tabindex]';

function tabStops(el) {
  return [...el.dl.window.querySelectorAll(STOPS)]
    .filter((stop) => !stop.disabled && stop.tabIndex >= 0 && stop.offsetParent !== null);
}

// Tab from the last stop goes to the first, Shift+Tab from the first to the last; focus
// outside the stops (on the window itself) goes to the first or the last.
function cycleTab(event, el) {
  const stops = tabStops(el);
  event.stopPropagation();
  if (stops.length === 0) {
    event.preventDefault();
    return;
  }
  const index = stops.indexOf(document.activeElement);
  const last = stops.length - 1;
  let next = null;
  if (event.shiftKey) {
    if (index <= 0) next = stops[last];
  } else if (index < 0 || index === last) {
    next = stops[0];
  }
  if (next) {
    event.preventDefault();
    next.focus();
  }
}

// Moving by Enter selects the field's text, so typing replaces it.
function focusAndSelect(input) {
  input.focus();
  input.select?.();
}

function onKeyDown(event, node, el, view) {
  if (event.key === 'Escape') {
    event.preventDefault();
    view.send(node.id, EVENT.CANCEL);
    return;
  }
  if (event.key === 'Tab' && node.props.modal) {
    cycleTab(event, el);
    return;
  }
  if (event.key !== 'Enter' || !node.props.keyNavigation) return;
  const list = fields(el);
  const index = list.indexOf(event.target);
  if (index < 0) return;
  event.preventDefault();
  if (event.shiftKey) {
    if (index > 0) focusAndSelect(list[index - 1]);
  } else if (index < list.length - 1) {
    focusAndSelect(list[index + 1]);
  } else {
    view.send(node.id, EVENT.SUBMIT);
  }
}

export const form = {
  ownsSize: true,
  styleTarget: (el) => el.dl.window,
  create(node, view) {
    const el = element('div');
    el.dl.mask = element('div', 'dl-modal-mask');
    el.dl.window = element('div', 'dl-window');
    el.dl.window.tabIndex = -1;  // a window without fields still takes Escape and Enter
    el.dl.header = element('div', 'dl-window-header');
    el.dl.icon = icon('');
    el.dl.caption = element('span', 'dl-window-caption');
    el.dl.close = element('button', 'dl-window-close');
    el.dl.close.type = 'button';
    el.dl.close.tabIndex = -1;  // Esc closes; Tab goes round the fields and buttons
    el.dl.close.append(icon('fa fa-times'));
    el.dl.close.addEventListener('click', () => view.send(node.id, EVENT.CANCEL));
    el.dl.header.append(el.dl.icon, el.dl.caption, el.dl.close);
    el.dl.body = body('dl-window-body', node.props.layout);
    el.dl.window.append(el.dl.header, el.dl.body);
    el.append(el.dl.mask, el.dl.window);
    el.addEventListener('keydown', (event) => onKeyDown(event, node, el, view));
    return el;
  },
  update(entry, changed, view) {
    const { el, node } = entry;
    if ('caption' in changed) el.dl.caption.textContent = changed.caption ?? '';
    if ('icon' in changed) setIcon(el.dl.icon, changed.icon);
    if ('width' in changed) el.dl.body.style.width = `${changed.width}px`;
    if ('height' in changed) el.dl.body.style.height = `${changed.height}px`;
    if ('closable' in changed) el.dl.close.classList.toggle('dl-hidden', !changed.closable);
    if ('titleBar' in changed) el.dl.header.classList.toggle('dl-hidden', changed.titleBar === false);
    if ('mode' in changed) el.classList.toggle('dl-page', changed.mode === 'page');
    if ('modal' in changed) el.dl.mask.classList.toggle('dl-hidden', !changed.modal);
    if ('visible' in changed && changed.visible && node.props.modal) {
      // After the whole reply, which may focus a field of its own.
      setTimeout(() => {
        if (!el.contains(document.activeElement)) el.dl.window.focus({ preventScroll: true });
      }, 0);
    }
    if ('visible' in changed && changed.visible && !entry.readySent) {
      entry.readySent = true;
      view.formReady(node.id);
      view.offerUnsaved?.(node);
    }
  },
};
