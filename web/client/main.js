// Starts the page: reads the session token, opens the event channel and draws what the
// server sends.
import { applyOps, Model } from './applier.js';
import { Connection, endAddress } from './connection.js';
import { KEY, META, OP, PAGE_END_REASON, STORAGE_TOKEN } from './constants.js';
import { UnsavedInput } from './unsaved.js';
import { DomView } from './view.js';
import { element } from './controls/dom.js';

function meta(name) {
  return document.querySelector(`meta[name="${name}"]`)?.content ?? '';
}

function connectionStatus() {
  const box = element('div', 'dl-connection dl-hidden');
  const title = element('div', 'dl-connection-title');
  const detail = element('div', 'dl-connection-detail');
  box.append(title, detail);
  document.body.append(box);
  return {
    show(titleText, detailText) {
      title.textContent = titleText;
      detail.textContent = detailText;
      box.classList.remove('dl-hidden');
    },
    hide() {
      box.classList.add('dl-hidden');
    },
  };
}

const path = meta(META.PATH);
const token = meta(META.SESSION);
// A reload keeps the tab's storage: the previous page's session is ended by the server. Only
// a reload: a window opened from this page starts with a copy of the storage, and must not
// end the session of the page it came from.
const navigation = performance.getEntriesByType('navigation')[0];
const previous = navigation?.type === 'reload' ? sessionStorage.getItem(STORAGE_TOKEN) : null;
sessionStorage.setItem(STORAGE_TOKEN, token);

const model = new Model();
const connection = new Connection({
  path, token, status: connectionStatus(), onOps: (ops) => applyOps(model, ops, view),
  heartbeatMs: Number(meta(META.HEARTBEAT)),
  pageTimeoutMs: Number(meta(META.PAGE_TIMEOUT)),
});
const view = new DomView(connection, new UnsavedInput(sessionStorage, token));

// The browser's own menu and refresh keys are not used by the application. The R key is
// checked by its place on the keyboard, so a Russian layout (where it types "к") is covered.
document.addEventListener('contextmenu', (event) => event.preventDefault());
document.addEventListener('keydown', (event) => {
  if (event.key === 'F5' || ((event.ctrlKey || event.metaKey) && event.code === 'KeyR')) {
    event.preventDefault();
  }
});
window.addEventListener('online', () => connection.retryNow());
window.addEventListener('offline', () => connection.abandonRequest());

// A page that is closed, reloaded or left ends its session at once (a beacon still goes when
// the page does). Should the browser bring the page back from its history, the session is
// gone: the page says so instead of working on with a dead session.
let left = false;
window.addEventListener('pagehide', () => {
  if (connection.ended) return;
  navigator.sendBeacon(endAddress(path, token), JSON.stringify({ token }));
  connection.stop();
  left = true;
});
window.addEventListener('pageshow', (event) => {
  if (event.persisted && left) {
    applyOps(model, [{ [KEY.OP]: OP.END, [KEY.REASON]: PAGE_END_REASON.LEFT }], view);
  }
});

connection.start(previous);
