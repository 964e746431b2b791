// The orders register in a real browser: the date range presets and the remembered layout.
// seeds: order_book
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  adminPassword, idle, openBrowser, openLogin, openMenuItem, screenshot, signIn, toggleMenu,
} from './browser.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const grid = (page) => page.locator('[data-name="grdorders"]');
const rangeBox = (page) => page.locator('[data-name="cbbDateRange"] input');

async function openOrders(page) {
  await openMenuItem(page, 'Заказы');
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

  // The server's year, not the browser's: the two clocks may stand on either side of midnight.
  const year = (await rangeBox(page).inputValue()).slice(-4);
  await page.locator('[data-name="cbbDateRange"] .dl-box-trigger').click();
  await page.locator('[data-name="preset:Год"]').click();
  await page.locator('[data-name="btnOk"]').click();
  await page.waitForFunction(
    (text) => document.querySelector('[data-name="cbbDateRange"] input')?.value === text,
    `01.01.${year}~31.12.${year}`);
  assert.equal(await grid(page).locator('.dl-grid-caption').innerText(),
               `Заявки c 01.01.${year} по 31.12.${year}`);
  await screenshot(page, 'orders-year');
  await page.close();
});

test('the search clears with its button, the range dialog shows only its calendars, Enter '
     + 'takes the first download', async () => {
  const page = await signedIn();
  await openOrders(page);
  await idle(page);
  const rows = grid(page).locator('.tabulator-row:not(.tabulator-calcs)');
  const all = await rows.count();
  const search = page.locator('[data-name="undtSearch"]');
  await search.locator('input').fill('нет такого клиента');
  await idle(page);
  await rows.first().waitFor({ state: 'detached' });
  await search.locator('.dl-clear-trigger').click();
  await idle(page);
  assert.equal(await search.locator('input').inputValue(), '');
  assert.equal(await rows.count(), all);

  await page.locator('[data-name="cbbDateRange"] .dl-box-trigger').click();
  const calendar = page.locator('[data-name="begdatecalendar"]');
  await calendar.locator('.flatpickr-calendar').waitFor();
  const dateInput = calendar.locator('input.flatpickr-input');
  assert.equal(await dateInput.isVisible(), false, 'no date input over a calendar');
  const dialog = page.locator('.dl-window', { has: page.locator('[data-name="btnOk"]') });
  assert.equal(await dialog.locator('.dl-window-header').isVisible(), false, 'no title bar');
  await screenshot(page, 'orders-range-dialog');
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'hidden' });
  await idle(page);

  await page.locator('[data-name="btn:Скачать в Excel"]').click();
  await page.locator('.dl-dialog').waitFor();
  const download = page.waitForEvent('download');
  await page.keyboard.press('Enter');
  assert.match((await download).suggestedFilename(), /^E\d{6}\.xls$/);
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
  await idle(page);
  assert.equal(await grid(page).locator('.tabulator-col[tabulator-field="c13"]').isVisible(),
               false);
  await screenshot(page, 'orders-layout');
  await page.close();
});

// How the register's grid looks on the smaller and the larger common screen.
async function gridGeometry(page) {
  return grid(page).evaluate((el) => {
    const holder = el.querySelector('.tabulator-tableholder');
    const clipped = [...el.querySelectorAll('.tabulator-col-title')]
      .filter((t) => t.offsetParent && t.scrollWidth > t.clientWidth + 1)
      .map((t) => t.innerText);
    const rows = [...el.querySelectorAll('.tabulator-row:not(.tabulator-calcs)')];
    const total = el.querySelector('.tabulator-calcs .tabulator-cell[tabulator-field="c15"]');
    return { scrolls: holder.scrollWidth > holder.clientWidth + 1, clipped,
             rowHeights: rows.map((r) => r.offsetHeight),
             totalRight: total.getBoundingClientRect().right,
             gridRight: holder.getBoundingClientRect().right };
  });
}

for (const [width, height] of [[1366, 768], [1920, 1080]]) {
  test(`at ${width}×${height} the columns fit the grid with whole titles and one-line rows`,
       async () => {
    const page = await signedIn();
    await page.setViewportSize({ width, height });
    await openOrders(page);
    await toggleMenu(page);  // back to its narrow form
    await grid(page).locator('.tabulator-row').first().waitFor();
    await idle(page);
    await page.evaluate(() => window.dispatchEvent(new Event('resize')));
    await idle(page);
    const geometry = await gridGeometry(page);
    await screenshot(page, `orders-${width}`);
    assert.equal(geometry.scrolls, false, 'no horizontal scrolling');
    assert.ok(geometry.totalRight <= geometry.gridRight + 1, 'the money total is in view');
    assert.deepEqual(geometry.clipped, []);
    const oneLine = Math.min(...geometry.rowHeights);
    assert.ok(oneLine <= 32, `one-line rows are ${oneLine}px high`);
    await page.close();
  });
}

test('the sorted column shows its direction', async () => {
  const page = await signedIn();
  await openOrders(page);
  const client = grid(page).locator('.tabulator-col[tabulator-field="c3"]');
  const clientTitle = client.locator('.dl-grid-title');
  await clientTitle.click();
  await idle(page);
  assert.match(await client.getAttribute('class'), /\bdl-sorted-asc\b/);
  const arrow = await clientTitle.evaluate((el) => getComputedStyle(el, '::after').content);
  assert.equal(arrow, '" ▲"');
  const names = () => grid(page).locator('.tabulator-row:not(.tabulator-calcs) [tabulator-field="c3"]')
    .allInnerTexts();
  const ascending = await names();
  assert.deepEqual(ascending, [...ascending].sort((a, b) => a.localeCompare(b, 'ru')));

  await clientTitle.click();
  await idle(page);
  assert.match(await client.getAttribute('class'), /\bdl-sorted-desc\b/);
  assert.deepEqual(await names(), [...ascending].reverse());
  const others = await grid(page).locator('.tabulator-col.dl-sorted-asc, .tabulator-col.dl-sorted-desc')
    .count();
  assert.equal(others, 1, 'only the sorted column is marked');
  await screenshot(page, 'orders-sorted');
  await page.close();
});
