// Every key and name of the wire protocol and the page, in one place. OP, KEY, EVENT,
// END_REASON and SESSION_TARGET mirror web/wire.h (a test compares the two).

// Operations the server sends.
export const OP = Object.freeze({
  CREATE: 'create',
  UPDATE: 'update',
  REMOVE: 'remove',
  MASK: 'mask',
  TOAST: 'toast',
  MESSAGE: 'message',
  CALLOUT: 'callout',
  FOCUS: 'focus',
  ERROR: 'error',
  BACKGROUND: 'background',
  COOKIE: 'cookie',
  HIGHLIGHT: 'highlight',
  DOWNLOAD: 'download',
  END: 'end',
});

// Keys of requests, replies and operations.
export const KEY = Object.freeze({
  OP: 'op',
  OPS: 'ops',
  ID: 'id',
  TYPE: 'type',
  PARENT: 'parent',
  PROPS: 'props',
  SEQ: 'seq',
  EVENTS: 'events',
  TARGET: 'target',
  NAME: 'name',
  PARAMS: 'params',
  REPLACES: 'replaces',
  KIND: 'kind',
  REASON: 'reason',
  LOCATION: 'location',
});

// Why a session ended when it was not the user's own "Выход" (the REASON of an END).
export const END_REASON = Object.freeze({
  EXPIRED: 'expired',   // the server no longer knows the session (restarted, or timed out)
});

// Events the browser sends.
export const EVENT = Object.freeze({
  CLICK: 'click',
  VALUE: 'value',
  CHANGE: 'change',
  SUBMIT: 'submit',
  CANCEL: 'cancel',
  READY: 'ready',
  SELECT: 'select',
  CLOSE: 'close',
  TIMER: 'timer',
  ACTION: 'action',
  DIALOG: 'dialog',
  HEARTBEAT: 'heartbeat',
  COLLAPSE: 'collapse',
  EXPAND: 'expand',
  TRIGGER: 'trigger',
  QUERY: 'query',
  AJAX: 'ajax',
  // Grid events.
  DBL_CLICK: 'dblclick',
  PAGE: 'page',
  SORT: 'sort',
  FILTER: 'filter',
  CLEAR_FILTERS: 'clearfilters',
  KEY_DOWN: 'keydown',
  COLUMNS: 'columns',
  LAYOUT: 'layout',
  LOADED: 'loaded',
  CHECK: 'check',
});

// The target of events that belong to the session rather than a component.
export const SESSION_TARGET = 'session';
export const ERROR_OBJECT_NOT_FOUND = 'objectNotFound';

export const HTTP = Object.freeze({
  API: '/api',
  END: '/end',
  SESSION_HEADER: 'X-Dropline-Session',
  GONE: 410,
});

export const META = Object.freeze({
  PATH: 'dropline-path',
  SESSION: 'dropline-session',
  HEARTBEAT: 'dropline-heartbeat',
  PAGE_TIMEOUT: 'dropline-page-timeout',
});

// Why the page itself ends its session (the server cannot tell it).
export const PAGE_END_REASON = Object.freeze({
  LOST: 'lost',   // no answer from the server for longer than a session is kept
  LEFT: 'left',   // the page was left and came back from the browser's history
});

// The page's own texts.
export const TEXT = Object.freeze({
  CONNECTION_ERROR: 'Connection Error',
  RETRYING: 'Retrying...',
  SESSION_ENDED: 'Сеанс завершён',
  SESSION_ENDED_HINT: 'Работа с системой завершена.',
  OFFLINE: 'Нет связи с сервером, повторяю…',
  SIGN_IN_AGAIN_HINT: 'Чтобы продолжить работу, войдите снова.',
  SIGN_IN_AGAIN: 'Войти снова',
  ERROR_TITLE: 'Ошибка',
  OK: 'OK',
  YES: 'Да',
  NO: 'Нет',
});

export const TIMING = Object.freeze({
  HEARTBEAT_MS: 30000,  // unless the page names its own interval
  RETRY_FIRST_MS: 500,
  RETRY_MAX_MS: 5000,
  PAGE_TIMEOUT_MS: 28800000,  // how long the server keeps a silent page's session, unless named
  CALLOUT_MS: 4000,
});

// The headline of an involuntary end, by its reason.
export const ENDED_BECAUSE = Object.freeze({
  [END_REASON.EXPIRED]: 'Сеанс завершён: сервер перезапущен или сеанс истёк',
  [PAGE_END_REASON.LOST]: 'Сеанс завершён: нет связи с сервером',
  [PAGE_END_REASON.LEFT]: 'Сеанс завершён: страница была закрыта',
});

export const STORAGE_TOKEN = 'dropline-token';
// Set on the page's root element while a request runs or is about to be sent.
export const BUSY_ATTRIBUTE = 'data-dl-busy';
