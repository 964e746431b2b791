// The orders register in a real browser: the date range presets and the remembered layout.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { adminPassword, openBrowser, openLogin, screenshot, signIn } from './browser.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const menuItems = (page) => page.locator('[data-name="UniTreeMenu_left"] .dl-tree-item');
const grid = (page) => page.locator('[data-name="grdorders"]');
const rangeBox = (page) => page.locator('[data-name="cbbDateRange"] input');

async function openOrders(page) {
  await page.click('[data-name="UniSpeedButton1"]');  // expand the menu
  await menuItems(page).filter({ hasText: 'Заказы' }).click();
  await grid(page).locator('.tabulator').waitFor();
}

async function signedIn() {
  const page = await openLogin(browser.context);
  await signIn(page, 'admin', adminPassword);
  await page.locator('[data-name="TMainForm"]').waitFor();
  return page;
}

test('a preset of the range dialog changes the range box and the title', async () => {
  const page = await signedIn();
  await openOrders(page);
  assert.match(await rangeBox(page).inputValue(), /^\d\d\.\d\d\.\d{4}~\d\d\.\d\d\.\d{4}$/);
  await screenshot(page, 'orders');
  // Every icon of the screen names a glyph the icon font has.
  const blankIcons = await page.evaluate(() => [...document.querySelectorAll('[class*="fa-"]')]
    .filter((el) => getComputedStyle(el, '::before').content === 'none')
    .map((el) => el.className));
  assert.deepEqual(blankIcons, []);

  await page.locator('[data-name="cbbDateRange"] .dl-box-trigger').click();
  await page.locator('[data-name="preset:Год"]').click();
  await page.locator('[data-name="btnOk"]').click();
  const year = new Date().getFullYear();
  await page.waitForFunction(
    (text) => document.querySelector('[data-name="cbbDateRange"] input')?.value === text,
    `01.01.${year}~31.12.${year}`);
  assert.equal(await grid(page).locator('.dl-grid-caption').innerText(),
               `Заявки c 01.01.${year} по 31.12.${year}`);
  await screenshot(page, 'orders-year');
  await page.close();
});

test('a hidden column stays hidden after the tab is closed and opened again', async () => {
  const page = await signedIn();
  await openOrders(page);
  const goods = grid(page).locator('.tabulator-col[tabulator-field="c13"]');
  assert.equal(await goods.isVisible(), true);

  await grid(page).locator('.tabulator-col[tabulator-field="c3"] .tabulator-header-popup-button')
    .click();
  await page.locator('.tabulator-menu-item', { hasText: 'ТОВАР' }).click();
  await goods.waitFor({ state: 'hidden' });

  await page.locator('.dl-tab-header', { hasText: 'Заказы' }).locator('.dl-tab-close').click();
  await grid(page).waitFor({ state: 'detached' });
  await openOrders(page);
  await page.waitForTimeout(500);
  assert.equal(await grid(page).locator('.tabulator-col[tabulator-field="c13"]').isVisible(),
               false);
  await screenshot(page, 'orders-layout');
  await page.close();
});
