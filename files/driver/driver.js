// The driver's day on a phone: today's stops, "Доставлено" / "Не доставлено" in two taps,
// and a queue that keeps every action through a lost signal and sends them in order.
import { api } from './api.js';
import { applyLocally, deviceTime, newActionId, store } from './queue.js';
import { dayTotals, leftOf } from './summary.js';
import {
  PAYMENTS, REASONS, button, counter, dayText, dialog, el, fact, money, paymentName,
  reasonText,
} from './view.js';

const RETRY_MS = 15000;
const app = document.getElementById('app');
const state = {
  view: store.token() ? 'list' : 'signin',
  day: store.day(),
  queue: store.queue(),
  editing: null, // {id, kind, draft}
  conflict: null, // {item, office}
  message: '',
  draining: false,
  online: navigator.onLine,
};

// The stops as the driver should see them: the server's, with the waiting actions applied.
function shownStops() {
  const stops = (state.day?.stops ?? []).map((s) => ({ ...s, pending: false }));
  for (const item of state.queue) {
    const i = stops.findIndex((s) => s.id === item.orderId);
    if (i >= 0) stops[i] = { ...applyLocally(stops[i], item), pending: true };
  }
  return stops;
}

function isDone(stop) {
  return stop.delivered || stop.lastAction !== 0;
}

function saveQueue() { store.setQueue(state.queue); }

function replaceStop(stop) {
  if (!state.day || !stop) return;
  state.day.stops = state.day.stops.map((s) => (s.id === stop.id ? stop : s));
  store.setDay(state.day);
}

// ---- the server -------------------------------------------------------------------------

async function loadDay() {
  const token = store.token();
  if (!token) return;
  const { status, body } = await api.day(token);
  if (status === 200) {
    state.day = body;
    store.setDay(body);
  } else if (status === 401) {
    signedOut(body.message);
  }
  render();
}

function signedOut(message) {
  store.setToken('');
  state.view = 'signin';
  state.message = message || '';
}

// Sends the waiting actions one by one, oldest first; stops at the first that cannot go now
// and tries again later. An office change stops the queue until the driver chooses.
async function drain() {
  if (state.draining || state.conflict || !store.token()) return;
  state.draining = true;
  try {
    while (state.queue.length > 0 && !state.conflict) {
      const item = state.queue[0];
      const { status, body } = await api.action(store.token(), item);
      if (status === 0 || status >= 500) {
        state.online = status !== 0;
        break;
      }
      state.online = true;
      if (status === 401) { signedOut(body.message); break; }
      if (status === 409) {
        state.conflict = { item, office: body.stop };
        break;
      }
      state.queue.shift();
      if (status !== 200) state.message = `Отметка не принята: ${body.message || status}`;
      if (body.stop) {
        // Later actions on the same order were taken on top of this one.
        for (const next of state.queue) {
          if (next.orderId === item.orderId && next.version === item.version) {
            next.version = body.stop.version;
          }
        }
        replaceStop(body.stop);
      }
      saveQueue();
      render();
    }
  } finally {
    state.draining = false;
    render();
  }
}

function enqueue(action) {
  state.queue.push(action);
  saveQueue();
  state.editing = null;
  render();
  drain();
}

// ---- actions ----------------------------------------------------------------------------

function startDelivered(stop) {
  state.editing = {
    id: stop.id, kind: 'delivered',
    draft: {
      bottles: stop.bottles, empties: stop.emptiesExpected, paid: stop.paid || stop.bottles,
      payment: stop.payment || 1,
    },
  };
  render();
}

function startMissed(stop) {
  state.editing = { id: stop.id, kind: 'notDelivered', draft: { reason: 0, moveTo: '' } };
  render();
}

function save(stop) {
  const { kind, draft } = state.editing;
  if (kind === 'notDelivered' && (draft.reason === 0 || (draft.reason === 3 && !draft.moveTo))) {
    state.message = draft.reason === 0 ? 'Укажите причину' : 'Укажите дату переноса';
    render();
    return;
  }
  state.message = '';
  const base = {
    actionId: newActionId(), orderId: stop.id, kind, version: stop.version,
    deviceTime: deviceTime(),
  };
  enqueue(kind === 'delivered' ? { ...base, ...draft } :
    { ...base, reason: draft.reason, ...(draft.reason === 3 ? { moveTo: draft.moveTo } : {}) });
}

function keepMine() {
  const { item, office } = state.conflict;
  item.version = office.version;
  item.override = true;
  state.conflict = null;
  saveQueue();
  drain();
}

function takeOffice() {
  const { office } = state.conflict;
  state.queue.shift();
  saveQueue();
  replaceStop(office);
  state.conflict = null;
  render();
  drain();
}

async function signIn(login, password) {
  state.message = '';
  const { status, body } = await api.signIn(login, password);
  if (status === 200) {
    store.setToken(body.token);
    state.view = 'list';
    await loadDay();
    drain();
    return;
  }
  state.message = status === 0 ? 'Нет сети' : body.message || 'Вход не выполнен';
  render();
}

async function signOut() {
  if (state.queue.length > 0) {
    state.message = 'Сначала дождитесь отправки всех отметок';
    render();
    return;
  }
  await api.signOut(store.token());
  signedOut('');
  state.day = null;
  store.setDay(null);
  render();
}

// ---- drawing ----------------------------------------------------------------------------

function renderSignIn() {
  const box = el('div', 'sheet');
  box.append(el('h2', '', 'Вход водителя'));
  const login = el('input');
  login.type = 'text';
  login.name = 'login';
  login.autocomplete = 'username';
  const password = el('input');
  password.type = 'password';
  password.name = 'password';
  password.autocomplete = 'current-password';
  const loginLabel = el('label', '', 'Логин');
  const passwordLabel = el('label', '', 'Пароль');
  box.append(loginLabel, login, passwordLabel, password);
  if (state.message) box.append(el('div', 'message', state.message));
  const go = button('Войти', 'primary wide', () => signIn(login.value, password.value));
  go.style.marginTop = '16px';
  box.append(go);
  if (state.queue.length > 0) {
    box.append(el('p', 'pending', `Ожидают отправки: ${state.queue.length}`));
  }
  app.replaceChildren(box);
}

function renderBar(stops) {
  const bar = el('header', 'bar');
  bar.append(el('h1', '', `${state.day?.driver ?? ''} · ${dayText(state.day?.day)}`));
  const left = leftOf(stops);
  const leftLine = el('div', 'left',
    `Осталось: ${left.stops} ост. · ${left.bottles} бут. · ${money(left.cash)} нал.`);
  leftLine.dataset.left = String(left.stops);
  bar.append(leftLine);
  if (state.queue.length > 0 || !state.online) {
    const net = el('div', 'net', state.queue.length > 0 ?
      `Ожидают отправки: ${state.queue.length}${state.online ? '' : ' · нет сети'}` : 'Нет сети');
    net.id = 'queue';
    bar.append(net);
  }
  return bar;
}

function stopFacts(stop) {
  const facts = el('div', 'facts');
  fact(facts, 'Везти', `${stop.bottles} бут.`);
  fact(facts, 'Пустых забрать', String(stop.emptiesExpected));
  fact(facts, 'Оплата', paymentName(stop.payment));
  fact(facts, 'Цена', money(stop.price));
  return facts;
}

function deliveredForm(stop) {
  const { draft } = state.editing;
  const form = el('div', 'form');
  const change = (name) => (delta) => {
    draft[name] = Math.max(0, Math.min(9999, draft[name] + delta));
    render();
  };
  form.append(counter('Доставлено', draft.bottles, change('bottles'), 'bottles'),
    counter('Пустых взял', draft.empties, change('empties'), 'empties'),
    counter('Оплачено', draft.paid, change('paid'), 'paid'),
    el('div', 'sum', `Сумма: ${money(draft.paid * stop.price)}`));
  const choices = el('div', 'choices');
  PAYMENTS.forEach((name, i) => {
    choices.append(button(name, draft.payment === i + 1 ? 'chosen' : '', () => {
      draft.payment = i + 1;
      render();
    }));
  });
  form.append(choices);
  return form;
}

function missedForm() {
  const { draft } = state.editing;
  const form = el('div', 'form');
  const choices = el('div', 'choices');
  REASONS.forEach((name, i) => {
    choices.append(button(name, draft.reason === i + 1 ? 'chosen' : '', () => {
      draft.reason = i + 1;
      render();
    }));
  });
  form.append(choices);
  if (draft.reason === 3) {
    const date = el('input');
    date.type = 'date';
    date.value = draft.moveTo;
    date.addEventListener('change', () => { draft.moveTo = date.value; });
    form.append(el('label', '', 'Новая дата'), date);
  }
  return form;
}

function renderStop(stop) {
  const done = isDone(stop);
  const card = el('article', `stop${done ? ' done' : ''}${stop.lastAction === 2 ? ' missed' : ''}`);
  card.dataset.order = String(stop.id);
  card.append(el('h2', '', stop.client));
  card.append(el('div', 'addr', stop.address));
  if (stop.phone) {
    const tel = el('a', 'tel', `☎ ${stop.phone}`);
    tel.href = `tel:${stop.phone.replace(/[^\d+]/g, '')}`;
    card.append(tel);
  }
  if (done) {
    card.append(el('div', 'status', stop.delivered ?
      `Доставлено: ${stop.bottles} бут., пустых ${stop.empties}, оплачено ${stop.paid} ` +
      `(${money(stop.paid * stop.price)}, ${paymentName(stop.payment)})` :
      `Не доставлено: ${reasonText(stop)}`));
    if (stop.pending) card.append(el('div', 'pending', 'Ждёт отправки'));
  } else {
    card.append(stopFacts(stop));
  }
  if (stop.remark) card.append(el('div', 'remark', stop.remark));
  const editing = state.editing?.id === stop.id;
  if (editing) {
    card.append(state.editing.kind === 'delivered' ? deliveredForm(stop) : missedForm());
    const actions = el('div', 'actions');
    actions.append(button('Сохранить', 'primary', () => save(stop)),
      button('Отмена', '', () => { state.editing = null; render(); }));
    card.append(actions);
  } else {
    const actions = el('div', 'actions');
    actions.append(button('Доставлено', 'good', () => startDelivered(stop)),
      button('Не доставлено', 'bad', () => startMissed(stop)));
    if (!done) card.append(actions);
    else card.append(button('Изменить', 'wide', () => startDelivered(stop)));
  }
  return card;
}

function renderConflict() {
  const { item, office } = state.conflict;
  const rows = el('div', 'versions');
  rows.append(el('span', 'head', ''), el('span', 'head', 'В офисе'), el('span', 'head', 'Мои данные'));
  const mine = item.kind === 'delivered' ?
    [`${item.bottles}`, `${item.paid}`, paymentName(item.payment)] : ['—', '—', '—'];
  const line = (label, theirs, own) => rows.append(el('span', '', label), el('b', '', theirs),
    el('b', '', own));
  line('Бутылей', `${office.bottles}`, mine[0]);
  line('Оплачено', `${office.paid}`, mine[1]);
  line('Оплата', paymentName(office.payment), mine[2]);
  line('Цена', money(office.price), money(office.price));
  line('Отметка', office.delivered ? 'доставлен' : 'не доставлен',
    item.kind === 'delivered' ? 'доставлено' : `не доставлено: ${REASONS[item.reason - 1]}`);
  if (office.remark) line('Примечание', office.remark, '');
  return dialog([el('h2', '', 'Заказ изменён в офисе'), el('p', '', office.client), rows,
    button('Оставить мои данные', 'primary wide', keepMine), el('div', '', ' '),
    button('Принять данные офиса', 'wide', takeOffice)]);
}

function renderList() {
  const stops = shownStops();
  const page = [renderBar(stops)];
  const tools = el('div', 'tools');
  tools.append(button('Обновить', '', () => { loadDay(); drain(); }),
    button('Итоги дня', '', () => { state.view = 'summary'; render(); }),
    button('Выйти', '', signOut));
  page.push(tools);
  if (state.message) page.push(el('div', 'message', state.message));
  let region = null;
  const done = [];
  for (const stop of stops) {
    if (isDone(stop) && state.editing?.id !== stop.id) { done.push(stop); continue; }
    if (stop.region !== region) {
      region = stop.region;
      page.push(el('div', 'region', region || 'Без района'));
    }
    page.push(renderStop(stop));
  }
  if (stops.length === 0) page.push(el('p', 'sheet', 'На сегодня заказов нет'));
  if (done.length > 0) {
    const folded = el('details', 'folded');
    folded.append(el('summary', '', `Выполнено: ${done.length}`));
    done.forEach((stop) => folded.append(renderStop(stop)));
    page.push(folded);
  }
  if (state.conflict) page.push(renderConflict());
  app.replaceChildren(...page);
}

function renderSummary() {
  const totals = dayTotals(shownStops());
  const box = el('div', 'sheet');
  box.append(el('h2', '', `Итоги дня ${dayText(state.day?.day)}`));
  const table = el('table');
  const row = (label, value) => {
    const tr = el('tr');
    tr.append(el('td', '', label), el('td', '', value));
    table.append(tr);
  };
  row('Доставлено', `${totals.delivered} из ${totals.all}`);
  row('Бутылей доставлено', totals.bottles);
  row('Пустых собрано', totals.empties);
  totals.byPayment.forEach((p) => row(p.name, money(p.sum)));
  row('Не доставлено', totals.missed.length);
  row('Осталось', totals.left);
  box.append(table);
  if (totals.missed.length > 0) {
    box.append(el('h2', '', 'Не доставлено'));
    const list = el('table');
    totals.missed.forEach((s) => {
      const tr = el('tr');
      tr.append(el('td', '', s.client), el('td', '', reasonText(s)));
      list.append(tr);
    });
    box.append(list);
  }
  if (state.queue.length > 0) box.append(el('p', 'pending', `Ожидают отправки: ${state.queue.length}`));
  box.append(button('Назад', 'primary wide', () => { state.view = 'list'; render(); }));
  app.replaceChildren(box);
}

function render() {
  if (state.view === 'signin') renderSignIn();
  else if (state.view === 'summary') renderSummary();
  else renderList();
}

window.addEventListener('online', () => { state.online = true; loadDay(); drain(); });
window.addEventListener('offline', () => { state.online = false; render(); });
setInterval(() => { if (state.queue.length > 0) drain(); }, RETRY_MS);

// Where the browser allows it (https, or this machine), the page itself is kept for a reopening
// without a signal.
navigator.serviceWorker?.register('sw.js').catch(() => {});

render();
if (store.token()) {
  loadDay().then(drain);
}
