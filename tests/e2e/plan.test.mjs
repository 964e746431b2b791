// The day's plan of standing deliveries in a real browser: tomorrow's rows with their states,
// the orders made once (and not twice), and the week view.
// seeds: standing_deliveries
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  adminPassword, idle, openBrowser, openLogin, openMenuItem, screenshot, signIn,
} from './browser.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const grid = (page) => page.locator('[data-name="grdPlan"]');
const rows = (page) => grid(page).locator('.tabulator-row:not(.tabulator-calcs)');
// Cells are keyed by column position: the state is the day grid's 11th column, the week grid
// has the driver and then the days.
const state = (page, client) => rows(page).filter({ hasText: client })
  .locator('[tabulator-field="c10"]');

async function makeOrders(page) {
  await page.locator('[data-name="btn:Сформировать заказы"]').click();
  const box = page.locator('.dl-dialog', { hasText: 'Создано заказов' });
  await box.waitFor();
  const text = await box.locator('.dl-dialog-message').innerText();
  await box.locator('button').click();
  await box.waitFor({ state: 'detached' });
  return text;
}

test('tomorrow is planned by driver, its orders are made once, the week shows the loads',
     async () => {
  const page = await openLogin(browser.context);
  await signIn(page, 'admin', adminPassword);
  await page.locator('[data-name="TMainForm"]').waitFor();
  await openMenuItem(page, 'План доставок');
  await grid(page).locator('.tabulator').waitFor();
  await idle(page);
  assert.equal(await rows(page).count(), 3);
  assert.equal((await state(page, 'Кафе Утро').innerText()).trim().startsWith('пауза до'), true);
  assert.equal((await state(page, 'ООО Ромашка').innerText()).trim(), 'запланировано');
  await screenshot(page, 'plan');

  assert.equal(await makeOrders(page), 'Создано заказов: 2');
  await idle(page);
  assert.equal((await state(page, 'ООО Ромашка').innerText()).trim(), 'заказ есть');
  assert.equal((await state(page, 'Петрова Анна').innerText()).trim(), 'заказ есть');
  assert.equal(await makeOrders(page), 'Создано заказов: 0');

  // The week: Яковлев loads 3 bottles a day (Кафе Утро is paused all week), Борисов 2.
  const week = page.locator('[data-name="grdWeek"] .tabulator-row');
  const yakovlev = week.filter({ hasText: 'Яковлев Олег' });
  assert.equal((await yakovlev.locator('[tabulator-field="c1"]').innerText()).trim(), '3');
  assert.equal((await week.filter({ hasText: 'Итого' }).locator('[tabulator-field="c7"]')
    .innerText()).trim(), '5');
  await screenshot(page, 'plan-made');
  await page.close();
});
