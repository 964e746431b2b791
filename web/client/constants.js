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
  DOWNLOAD: 'download',
  END: 'end',
});

// Control types: the server names each control's type, the browser draws it with the renderer
// of that name.
export const TYPE = Object.freeze({
  LABEL: 'label',
  IMAGE: 'image',
  BUTTON: 'button',
  CONTAINER: 'container',
  PANEL: 'panel',
  CHART: 'chart',
  CHECK_BOX: 'checkbox',
  TOGGLE: 'toggle',
  RADIO_GROUP: 'radiogroup',
  LOOKUP_COMBO: 'lookupcombo',
  COMBO_BOX: 'combobox',
  DATA_GRID: 'datagrid',
  DATE_PICKER: 'datepicker',
  DROP_DOWN: 'dropdown',
  FRAME: 'frame',
  POPUP: 'popup',
  MENU_BUTTON: 'menubutton',
  TREE_MENU: 'treemenu',
  TAB: 'tab',
  PAGES: 'pages',
  RANGE_BOX: 'rangebox',
  STATUS_BAR: 'statusbar',
  TIMER: 'timer',
  TEXT_EDIT: 'textedit',
  MEMO: 'memo',
  NUMBER_EDIT: 'numberedit',
  DATE_EDIT: 'dateedit',
  FORM: 'form',
});

// Properties every control has (PROP mirrors namespace prop of web/wire.h).
export const PROP = Object.freeze({
  NAME: 'name',
  VISIBLE: 'visible',
  ENABLED: 'enabled',
  HINT: 'hint',
  REGION: 'region',
  WIDTH: 'width',
  HEIGHT: 'height',
  LEFT: 'left',
  TOP: 'top',
  FLEX: 'flex',
  MARGIN: 'margin',
  PADDING: 'padding',
  COLOR: 'color',
  BACKGROUND: 'background',
  LAYOUT: 'layout',
  FONT_FAMILY: 'fontFamily',
  FONT_SIZE: 'fontSize',
  BOLD: 'bold',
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
  CLEAR_FILTERS: 'clearfilters',
  COLUMNS: 'columns',
  LAYOUT: 'layout',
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
