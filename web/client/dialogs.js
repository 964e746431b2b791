// Commands of the server that are not controls: wait mask, toasts, message boxes,
// callouts, errors, focus, page background, cookies, downloads, and the
// end of the session. Every text is set as textContent.
import { ERROR_OBJECT_NOT_FOUND, EVENT, OP, SESSION_TARGET, STORAGE_TOKEN, TEXT, TIMING }
  from './constants.js';
import { element, icon } from './controls/dom.js';
import { endTexts } from './session_end.js';

// How often a callout looks whether its box is still shown (its window may have closed).
const CALLOUT_WATCH_MS = 200;

let mask = null;

function showMask(text) {
  if (!mask) {
    mask = element('div', 'dl-wait-mask');
    const box = element('div', 'dl-wait-box');
    box.append(icon('fa fa-spinner fa-spin'), element('span', 'dl-wait-text'));
    mask.append(box);
    document.body.append(mask);
  }
  mask.querySelector('.dl-wait-text').textContent = text ?? '';
  mask.classList.remove('dl-hidden');
}

function hideMask() {
  mask?.classList.add('dl-hidden');
}

function toastStack(position, offset) {
  const id = `dl-toasts-${position}`;
  let stack = document.getElementById(id);
  if (!stack) {
    stack = element('div', `dl-toast-stack dl-toast-${position}`);
    stack.id = id;
    stack.style.setProperty('--dl-toast-offset', `${offset}px`);
    document.body.append(stack);
  }
  return stack;
}

function showToast(op) {
  const stack = toastStack(op.position, op.offset);
  stack.style.gap = `${op.spacing}px`;
  const toast = element('div', `dl-toast dl-toast-${op.style} dl-toast-${op.size}`);
  const text = element('div', 'dl-toast-text');
  text.append(element('div', 'dl-toast-title', op.title), element('div', 'dl-toast-message',
                                                                  op.message));
  toast.append(icon(op.icon), text);
  stack.append(toast);
  requestAnimationFrame(() => toast.classList.add('dl-shown'));
  setTimeout(() => {
    toast.classList.remove('dl-shown');
    setTimeout(() => toast.remove(), 400);
  }, op.timeout);
}

// Lets the box be moved by its title bar.
function makeDraggable(box, handle) {
  let dx = 0;
  let dy = 0;
  handle.classList.add('dl-dialog-draggable');
  handle.addEventListener('pointerdown', (down) => {
    if (down.button !== 0 || down.target !== handle) return;
    const startX = down.clientX - dx;
    const startY = down.clientY - dy;
    handle.setPointerCapture(down.pointerId);
    const move = (event) => {
      dx = event.clientX - startX;
      dy = event.clientY - startY;
      box.style.transform = `translate(${dx}px, ${dy}px)`;
    };
    const up = () => {
      handle.removeEventListener('pointermove', move);
      handle.removeEventListener('pointerup', up);
    };
    handle.addEventListener('pointermove', move);
    handle.addEventListener('pointerup', up);
  });
}

// A modal box with a title, an icon, a message and its buttons. Options: width (pixels),
// closable (a close icon closes it without an answer), escapeCloses (with closable: Escape
// too; on unless false), draggable (moved by its title), enterAnswers (Enter presses the
// first button), onDismiss (called when it is closed without a button).
function modalBox(title, iconClass, message, buttons, style, options = {}) {
  const overlay = element('div', 'dl-dialog-overlay');
  const box = element('div', `dl-dialog dl-dialog-${style ?? 'default'}`);
  if (options.width) box.style.width = `${options.width}px`;
  const header = element('div', 'dl-dialog-title', title);
  const footer = element('div', 'dl-dialog-buttons');
  const close = () => {
    overlay.remove();
    document.removeEventListener('keydown', onKey, true);
  };
  const onKey = (event) => {
    if (event.key === 'Escape' && options.closable && options.escapeCloses !== false) {
      event.preventDefault();
      dismiss();
    } else if (event.key === 'Enter' && options.enterAnswers) {
      event.preventDefault();
      footer.querySelector('button')?.click();
    }
  };
  document.addEventListener('keydown', onKey, true);
  // Closing without a button is an answer of its own, so the server can forget the box.
  const dismiss = () => {
    close();
    options.onDismiss?.();
  };
  if (options.closable) {
    const closeIcon = element('span', 'dl-dialog-close fa fa-times');
    closeIcon.addEventListener('click', dismiss);
    header.append(closeIcon);
  }
  if (options.draggable) makeDraggable(box, header);
  const content = element('div', 'dl-dialog-content');
  content.append(icon(iconClass), element('div', 'dl-dialog-message', message));
  for (const { caption, iconClass: buttonIcon, onClick } of buttons) {
    const button = element('button', 'dl-button dl-theme-primary', caption);
    if (buttonIcon) button.prepend(icon(buttonIcon));
    button.type = 'button';
    button.addEventListener('click', () => {
      close();
      onClick();
    });
    footer.append(button);
  }
  box.append(header, content, footer);
  overlay.append(box);
  document.body.append(overlay);
  footer.querySelector('button')?.focus();
}

// A yes/no question the page asks itself (no server round trip).
export function askYesNo(title, message, onYes, onNo) {
  modalBox(title, 'fa fa-question-circle', message, [
    { caption: TEXT.YES, onClick: onYes },
    { caption: TEXT.NO, onClick: onNo },
  ], 'default', { closable: true, enterAnswers: true, onDismiss: onNo });
}

function showMessage(op, view) {
  const answer = (result) => () => {
    if (op.waitMask) showMask(op.waitMask);
    view.send(SESSION_TARGET, EVENT.DIALOG, { id: op.id, result });
  };
  let buttons;
  if (op.buttons?.length) {
    buttons = op.buttons.map((b) => ({ caption: b.caption, iconClass: b.icon, onClick: answer(b.result) }));
  } else if (op.confirm) {
    buttons = [{ caption: TEXT.YES, onClick: answer('yes') }, { caption: TEXT.NO, onClick: answer('no') }];
  } else {
    buttons = [{ caption: op.okCaption || TEXT.OK, onClick: answer('ok') }];
  }
  modalBox(op.title, op.icon, op.message, buttons, op.style, {
    width: op.width,
    closable: op.closable,
    escapeCloses: op.escapeCloses,
    draggable: op.draggable,
    enterAnswers: op.enterAnswers,
    onDismiss: () => view.send(SESSION_TARGET, EVENT.DIALOG, { id: op.id, result: 'closed' }),
  });
}

function showError(op) {
  if (op.kind === ERROR_OBJECT_NOT_FOUND) {
    // A request about a control that is already gone is not worth the user's attention.
    console.warn(op.message);
    return;
  }
  modalBox(TEXT.ERROR_TITLE, 'fa fa-exclamation-circle', op.message,
           [{ caption: TEXT.OK, onClick: () => {} }], 'danger');
}

function clearCallouts() {
  for (const shown of document.querySelectorAll('.dl-callout')) shown.dl.close();
}

// A click on a button or Enter starts a new action (a save, a next field), whose answer
// brings its own callouts: the old ones go first.
document.addEventListener('click', (event) => {
  if (event.target.closest?.('button')) clearCallouts();
}, true);
document.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') clearCallouts();
}, true);

// A callout stands beside its box until the box is changed, clicked away, its window goes
// or its time is up; one callout at a time.
function showCallout(op, view) {
  const target = view.element(op.id);
  if (!target) return;
  clearCallouts();
  const callout = element('div', `dl-callout dl-callout-${op.style ?? 'warning'}`, op.message);
  document.body.append(callout);
  const rect = target.getBoundingClientRect();
  const [dx, dy] = op.offset ?? [0, 0];
  if (op.arrow === 'left') {
    callout.classList.add('dl-callout-arrow-left');
    callout.style.left = `${rect.right + 10 + dx}px`;
    callout.style.top = `${rect.top + dy}px`;
  } else {
    callout.style.left = `${rect.left + dx}px`;
    callout.style.top = `${rect.bottom + 8 + dy}px`;
  }
  const gone = () => !target.isConnected || target.offsetParent === null;
  const watch = setInterval(() => { if (gone()) close(); }, CALLOUT_WATCH_MS);
  const timer = setTimeout(() => close(), TIMING.CALLOUT_MS);
  function close() {
    clearInterval(watch);
    clearTimeout(timer);
    target.removeEventListener('input', close);
    target.removeEventListener('change', close);
    callout.remove();
  }
  callout.dl.close = close;
  callout.addEventListener('click', close);
  // Listened to only after the event that raised the callout (a box's own change check)
  // has gone by, so that it does not take its own callout away.
  setTimeout(() => {
    if (!callout.isConnected) return;
    target.addEventListener('input', close);
    target.addEventListener('change', close);
  }, 0);
}

function focus(op, view) {
  const entry = view.entry(op.id);
  if (!entry) return;
  if (entry.renderer.focus) entry.renderer.focus(entry);
  else entry.el.focus();
}

function download(op) {
  const link = element('a');
  link.href = op.url;
  link.download = op.fileName;
  document.body.append(link);
  link.click();
  link.remove();
}

function endSession(op) {
  sessionStorage.removeItem(STORAGE_TOKEN);
  const path = document.querySelector('meta[name="dropline-path"]')?.content ?? '/';
  // Only a page of this application: the server names it, never user data.
  if (typeof op.location === 'string' && op.location.startsWith(`${path}/`)) {
    window.location.assign(op.location);
    return;
  }
  const page = element('div', 'dl-ended');
  const box = element('div', 'dl-ended-box');
  const { title, message } = endTexts(op);
  box.append(element('h1', '', title));
  box.append(element('p', 'dl-ended-message', message));
  const again = element('a', 'dl-button dl-theme-primary', TEXT.SIGN_IN_AGAIN);
  again.href = path;
  box.append(again);
  page.append(box);
  document.body.replaceChildren(page);
  document.body.style.background = '';
}

export function runCommand(op, view) {
  switch (op.op) {
    case OP.MASK: return op.on ? showMask(op.text) : hideMask();
    case OP.TOAST: return showToast(op);
    case OP.MESSAGE: return showMessage(op, view);
    case OP.ERROR: return showError(op);
    case OP.CALLOUT: return showCallout(op, view);
    case OP.FOCUS: return focus(op, view);
    case OP.BACKGROUND:
      document.body.style.background = `url("${encodeURI(op.url)}") no-repeat center center fixed`;
      document.body.style.backgroundSize = 'cover';
      return undefined;
    case OP.COOKIE:
      document.cookie = `${encodeURIComponent(op.name)}=${encodeURIComponent(op.value)}; ` +
        `max-age=${op.maxAge}; path=/; SameSite=Strict`;
      return undefined;
    case OP.DOWNLOAD: return download(op);
    case OP.END: return endSession(op);
    default:
      console.warn('unknown operation', op.op);
      return undefined;
  }
}
