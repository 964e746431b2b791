// Every key and name of the wire protocol and the page, in one place. OP, KEY, EVENT and
// SESSION_TARGET mirror web/wire.h (a test compares the two).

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
});

// The page's own texts.
export const TEXT = Object.freeze({
  CONNECTION_ERROR: 'Connection Error',
  RETRYING: 'Retrying...',
  SESSION_ENDED: 'Сеанс завершён',
  SESSION_ENDED_HINT: 'Работа с системой завершена.',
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
  CALLOUT_MS: 4000,
});

export const STORAGE_TOKEN = 'dropline-token';
// Set on the page's root element while a request runs or is about to be sent.
export const BUSY_ATTRIBUTE = 'data-dl-busy';
