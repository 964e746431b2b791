// The driver's day on a phone (360×740, touch): two stops delivered online, one delivered
// and one missed while offline, the queue drained when the signal returns with every action
// written once, the office's register showing the result; an order the office changed
// meanwhile is shown with both versions and the driver chooses; the page reopened offline
// loads from the phone; forged requests are refused.
// seeds: driver_day
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { idle, openBrowser, openModule, screenshot, url } from './browser.mjs';

const PASSWORD = 'Водитель-1';
let phone;
let office;
before(async () => {
  phone = await openBrowser({ viewport: { width: 360, height: 740 }, hasTouch: true,
                              isMobile: true, deviceScaleFactor: 2 });
  office = await openBrowser();
});
after(async () => {
  await phone?.close();
  await office?.close();
});

const stop = (page, order) => page.locator(`article[data-order="${order}"]`);
const queueBadge = (page) => page.locator('#queue');

async function signInPhone(login) {
  const page = await phone.context.newPage();
  await page.goto(`${url}/driver/`);
  // A phone of its own: nothing left from another test's sign-in.
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.fill('input[name="login"]', login);
  await page.fill('input[name="password"]', PASSWORD);
  await page.getByRole('button', { name: 'Войти', exact: true }).tap();
  await page.locator('.bar').waitFor();
  return page;
}

async function signOutPhone(page) {
  await page.getByRole('button', { name: 'Выйти', exact: true }).tap();
  await page.locator('input[name="login"]').waitFor();
  await page.close();
}

async function deliver(page, order) {
  await stop(page, order).getByRole('button', { name: 'Доставлено', exact: true }).tap();
  await stop(page, order).getByRole('button', { name: 'Сохранить', exact: true }).tap();
}

async function missed(page, order, reason) {
  await stop(page, order).getByRole('button', { name: 'Не доставлено', exact: true }).tap();
  await stop(page, order).getByRole('button', { name: reason, exact: true }).tap();
  await stop(page, order).getByRole('button', { name: 'Сохранить', exact: true }).tap();
}

// The office's orders register, as the admin sees it: client (one order each) → the order's
// delivered badge and ФАКТ (bottles delivered).
async function register(clients) {
  const page = await openModule(office.context, 'Заказы');
  const rows = page.locator('[data-name="grdorders"] .tabulator-row:not(.tabulator-calcs)');
  await rows.first().waitFor();
  await idle(page);
  const result = {};
  for (const client of clients) {
    const row = rows.filter({ hasText: client });
    result[client] = {
      badge: (await row.locator('[tabulator-field="c12"]').innerText()).trim(),
      delivered: Number((await row.locator('[tabulator-field="c9"]').innerText()).trim()),
    };
  }
  await page.close();
  return result;
}

test('a day through a network loss: the queue drains in order and each action is written once',
     async () => {
  const page = await signInPhone('driver1');
  const sent = [];
  // Requests that reached the server and were answered; those cut off offline are not.
  page.on('requestfinished', (request) => {
    if (request.url().endsWith('/driver/api/action')) sent.push(request.postData());
  });
  // Regions by name (Заречье, then Центр), then as the orders were taken.
  assert.deepEqual(await page.locator('article').evaluateAll(
    (cards) => cards.map((card) => Number(card.dataset.order))), [2, 4, 1, 3, 5]);
  assert.equal(await stop(page, 6).count(), 0, "another driver's stop is not listed");
  await screenshot(page, 'driver-360');
  await page.setViewportSize({ width: 412, height: 915 });
  await screenshot(page, 'driver-412');
  await page.setViewportSize({ width: 360, height: 740 });

  await deliver(page, 1);
  await deliver(page, 2);
  await page.locator('.left[data-left="3"]').waitFor();
  await queueBadge(page).waitFor({ state: 'detached' });

  await phone.context.setOffline(true);
  await stop(page, 3).getByRole('button', { name: 'Доставлено', exact: true }).tap();
  await stop(page, 3).locator('[data-counter="bottles"] button').nth(1).tap();  // + one bottle
  await stop(page, 3).locator('[data-counter="empties"] button').nth(1).tap();
  await stop(page, 3).getByRole('button', { name: 'Сохранить', exact: true }).tap();
  await missed(page, 4, 'не застал');
  await page.locator('#queue', { hasText: 'Ожидают отправки: 2' }).waitFor();
  await screenshot(page, 'driver-offline');
  await page.getByRole('button', { name: 'Итоги дня', exact: true }).tap();
  const summary = await page.locator('.sheet').innerText();
  assert.match(summary, /Доставлено\s+3 из 5/);
  assert.match(summary, /Иванов Пётр\s+не застал/);
  await screenshot(page, 'driver-summary');
  await page.getByRole('button', { name: 'Назад', exact: true }).tap();

  await phone.context.setOffline(false);
  await queueBadge(page).waitFor({ state: 'detached', timeout: 20000 });
  assert.equal(sent.length, 4, 'each action reached the server once');
  const actions = sent.map((body) => JSON.parse(body));
  assert.deepEqual(actions.map((a) => a.orderId), [1, 2, 3, 4], 'sent in the order taken');

  // Sent again (a retry whose answer was lost, a second phone): nothing is written twice.
  const again = await page.evaluate(async (bodies) => {
    const token = localStorage.getItem('dropline.driver.token');
    const statuses = [];
    for (const body of bodies) {
      const response = await fetch('api/action', {
        method: 'POST', body,
        headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
      });
      statuses.push((await response.json()).status);
    }
    return statuses;
  }, sent);
  assert.deepEqual(again, ['duplicate', 'duplicate', 'duplicate', 'duplicate']);

  const orders = await register(
    ['ООО Ромашка', 'Петрова Анна', 'Кафе Утро', 'Иванов Пётр', 'ИП Сидоров']);
  assert.deepEqual(orders['ООО Ромашка'], { badge: 'Да', delivered: 4 });
  assert.deepEqual(orders['Петрова Анна'], { badge: 'Да', delivered: 2 });
  assert.deepEqual(orders['Кафе Утро'], { badge: 'Да', delivered: 4 });
  assert.deepEqual(orders['Иванов Пётр'], { badge: 'Нет', delivered: 1 });
  assert.deepEqual(orders['ИП Сидоров'], { badge: 'Нет', delivered: 5 });
  await signOutPhone(page);
});

test('an order changed in the office shows both versions and the driver chooses', async () => {
  const page = await signInPhone('driver1');
  await stop(page, 5).waitFor();

  // The office raises the bottles of order 5 after the phone has its list.
  const desk = await openModule(office.context, 'Заказы');
  const row = desk.locator('[data-name="grdorders"] .tabulator-row', { hasText: 'Школа № 3' });
  await row.dblclick();
  const dqty = desk.locator('[data-name="undbnmbrdtDQTY"] input');
  await dqty.waitFor();
  await dqty.fill('8');
  await desk.locator('[data-name="UniThemeButton1"]').click();
  await desk.locator('[data-name="frmedtorder"] .dl-window').waitFor({ state: 'hidden' });
  await desk.close();

  await deliver(page, 5);
  const dialog = page.locator('.dialog', { hasText: 'Заказ изменён в офисе' });
  await dialog.waitFor();
  const versions = await dialog.locator('.versions').innerText();
  assert.match(versions, /Бутылей\s+8\s+6/, 'the office has 8, the driver 6');
  await screenshot(page, 'driver-conflict');
  await dialog.getByRole('button', { name: 'Оставить мои данные', exact: true }).tap();
  await dialog.waitFor({ state: 'detached' });
  await queueBadge(page).waitFor({ state: 'detached' });
  assert.deepEqual((await register(['Школа № 3']))['Школа № 3'], { badge: 'Да', delivered: 6 });
  await signOutPhone(page);
});

// Offline, the requests of the page's service worker are cut too, whether or not the browser's
// offline switch reaches them.
const cutServiceWorker = (route) => (route.request().serviceWorker()
  ? route.abort('internetdisconnected') : route.continue());

test('reopened without a signal, the page loads and shows the day kept on the phone',
     async () => {
  const page = await signInPhone('driver1');
  const listed = () => page.locator('article').evaluateAll(
    (cards) => cards.map((card) => Number(card.dataset.order)));
  const day = await listed();
  assert.ok(day.length > 0, 'the day has stops');
  // The page has handed itself to its service worker (given ten seconds, not forever).
  assert.ok(await page.evaluate(() => Promise.race([
    navigator.serviceWorker.ready.then(() => true),
    new Promise((resolve) => { setTimeout(() => resolve(false), 10000); })])),
  'the service worker is ready');

  await phone.context.setOffline(true);
  await phone.context.route('**', cutServiceWorker);
  try {
    const reopened = await page.reload();
    assert.ok(reopened.fromServiceWorker(), 'the page came from the phone');
    // The stops done by the tests before are folded away, but listed.
    await page.locator('article').first().waitFor({ state: 'attached' });
    assert.deepEqual(await listed(), day);
    await page.locator('#queue', { hasText: 'Нет сети' }).waitFor();
    await screenshot(page, 'driver-reopened-offline');
  } finally {
    await phone.context.unroute('**', cutServiceWorker);
    await phone.context.setOffline(false);
  }
  await signOutPhone(page);
});

test("forged requests: another driver's order, the office's interface", async () => {
  const page = await signInPhone('driver1');
  const answers = await page.evaluate(async (base) => {
    const token = localStorage.getItem('dropline.driver.token');
    const headers = { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` };
    const action = (orderId) => JSON.stringify({
      actionId: `forged-${orderId}-0001`, orderId, kind: 'delivered', bottles: 1, empties: 0,
      paid: 1, payment: 1, version: '' });
    const other = await fetch('api/action', { method: 'POST', headers, body: action(6) });
    const office = await fetch(`${base}/api`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Dropline-Session': token },
      body: JSON.stringify({ seq: 1, events: [] }) });
    const day = await fetch('api/day', { headers: { Authorization: 'Bearer 0123' } });
    return [other.status, (await other.json()).stop ?? null, office.status, day.status];
  }, url);
  assert.deepEqual(answers, [403, null, 410, 401]);
  await signOutPhone(page);
});

test('a driver signing in at the office is sent to his own page', async () => {
  const page = await office.context.newPage();
  await page.goto(url);
  await page.locator('[data-name="undtLogin"] input').fill('driver2');
  await page.click('[data-name="undtpass"] input');
  await page.fill('[data-name="undtpass"] input', PASSWORD);
  await page.press('[data-name="undtpass"] input', 'Enter');
  await page.waitForURL(`${url}/driver/`);
  await page.locator('input[name="login"]').waitFor();
  assert.equal(await page.locator('[data-name="TMainForm"]').count(), 0);
  await page.close();
});
