// The change history in a real browser: an order edited and opened again shows who changed
// what on its tab "История"; an administrator reads a deleted order's history; a client's
// tab shows the changes of its delivery schedule.
// seeds: order_book
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { idle, openBrowser, openModule, screenshot } from './browser.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const editor = (page) => page.locator('[data-name="frmedtorder"]');
const orderRow = (page, number) =>
  page.locator('[data-name="grdorders"] .tabulator-row', { hasText: number });
const moment = '\\d{2}\\.\\d{2}\\.\\d{4} \\d{2}:\\d{2}';

async function openOrders() {
  const page = await openModule(browser.context, 'Заказы');
  await page.setViewportSize({ width: 1366, height: 768 });
  await orderRow(page, 'Петрова Анна').waitFor();
  return page;
}

async function openOrderOf(page, client) {
  await orderRow(page, client).dblclick();
  await editor(page).locator('.dl-window').waitFor();
  await idle(page);
}

test('an edited order shows the change on its history tab when opened again', async () => {
  const page = await openOrders();
  await openOrderOf(page, 'Петрова Анна');
  const history = editor(page).locator('[data-name="memHistory"] textarea');
  assert.equal(await history.isVisible(), false, 'the editor opens on its fields');
  await editor(page).locator('[data-name="undbnmbrdtDQTY"] input').fill('6');
  await editor(page).locator('[data-name="UniThemeButton1"]').click();
  await editor(page).waitFor({ state: 'detached' });
  await idle(page);

  await openOrderOf(page, 'Петрова Анна');
  await editor(page).locator('[data-name="tabHistory-header"]').click();
  await idle(page);
  const lines = (await history.inputValue()).split('\n');
  assert.match(lines[0], new RegExp(`^${moment} .+: Факт 2 → 6$`), lines.join('\n'));
  assert.match(lines.at(-1), new RegExp(`^${moment} система: заказ создан$`));
  await screenshot(page, 'history-order-tab-1366');
  // Back to the fields: the order is as saved.
  await editor(page).locator('[data-name="tabFields-header"]').click();
  assert.equal(await editor(page).locator('[data-name="undbnmbrdtDQTY"] input').inputValue(), '6');
  await page.close();
});

test('an administrator opens the deleted orders and reads a deleted order\'s history',
     async () => {
  const page = await openOrders();
  await orderRow(page, 'ИП Сидоров').click();
  await idle(page);
  await page.locator('[data-name="btn:Удалить"]').click();
  const confirmBox = page.locator('.dl-dialog-dark-orange');
  await confirmBox.waitFor();
  await confirmBox.locator('button', { hasText: 'ОК' }).click();
  await orderRow(page, 'ИП Сидоров').waitFor({ state: 'detached' });

  await page.locator('[data-name="btn:Удалённые заказы"]').click();
  const dialog = page.locator('[data-name="frmdeletedorders"]');
  const deleted = dialog.locator('[data-name="grdDeleted"] .tabulator-row', { hasText: 'E2E-004' });
  await deleted.waitFor();
  assert.match(await deleted.innerText(), /ИП Сидоров/);
  const history = dialog.locator('[data-name="memHistory"] textarea');
  await page.waitForFunction(() => document.querySelector(
    '[data-name="frmdeletedorders"] [data-name="memHistory"] textarea')?.value !== '');
  const text = await history.inputValue();
  assert.match(text.split('\n')[0], new RegExp(`^${moment} .+: заказ удалён, № заказ E2E-004$`));
  assert.match(text, /заказ удалён, Клиент ИП Сидоров/);
  await screenshot(page, 'history-deleted-orders-1366');
  await page.close();
});

test('a client\'s history tab shows the changes of its delivery schedule', async () => {
  const page = await openModule(browser.context, 'Клиенты');
  await page.setViewportSize({ width: 1366, height: 768 });
  const clientEditor = page.locator('[data-name="frmedtclient"]');
  const clientRow = page.locator('[data-name="undbgrdClients"] .tabulator-row',
                                 { hasText: 'Петрова Анна' });
  const openClient = async () => {
    await clientRow.dblclick();
    await clientEditor.locator('.dl-window').waitFor();
    await idle(page);
  };
  const weekday = (n) => clientEditor.locator(`[data-name="chkWeekday${n}"] input`);
  const save = async () => {
    await clientEditor.locator('[data-name="UniThemeButton1"]').click();
    await clientEditor.waitFor({ state: 'detached' });
    await idle(page);
  };

  await clientRow.waitFor();
  await openClient();
  await clientEditor.locator('[data-name="rgRuleKind"] label', { hasText: 'Каждую неделю' })
    .click();
  await weekday(1).check();
  await weekday(4).check();
  await idle(page);
  await save();
  await openClient();
  await weekday(4).uncheck();
  await weekday(3).check();
  await weekday(5).check();
  await idle(page);
  await save();

  await openClient();
  await clientEditor.locator('[data-name="tabHistory-header"]').click();
  await idle(page);
  const lines =
    (await clientEditor.locator('[data-name="memHistory"] textarea').inputValue()).split('\n');
  assert.match(lines[0], new RegExp(`^${moment} .+: График: Дни недели пн,чт → пн,ср,пт$`),
               lines.join('\n'));
  assert.ok(lines.some((line) => /: График: создан$/.test(line)), lines.join('\n'));
  assert.match(lines.at(-1), new RegExp(`^${moment} система: клиент создан$`));
  await screenshot(page, 'history-client-schedule-1366');
  await page.close();
});
