// The clients register in a real browser: search with its highlight, a new client through
// the editor (with a refused duplicate contract first), and the clients workbook (or, for an
// empty list, the word that there is nothing to download).
// seeds: order_book
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { openBrowser, openModule, readWorkbook, saveDownload, screenshot } from './browser.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const grid = (page) => page.locator('[data-name="undbgrdClients"]');
const clientRows = (page) => grid(page).locator('.tabulator-row');
const history = (page) => page.locator('[data-name="gridorders"]');
const editor = (page) => page.locator('[data-name="frmedtclient"]');
const input = (page, name) => page.locator(`[data-name="${name}"] input`);
const search = (page) => input(page, 'undtSearch');

async function openClients() {
  const page = await openModule(browser.context, 'Клиенты');
  await clientRows(page).first().waitFor();
  return page;
}

async function waitForRows(page, count) {
  await page.waitForFunction(
    (n) => document.querySelectorAll('[data-name="undbgrdClients"] .tabulator-row').length === n,
    count);
}


test('search highlights, a new client is saved after a duplicate contract, the list downloads',
     async () => {
  const page = await openClients();
  assert.equal(await grid(page).locator('.dl-grid-caption').innerText(), 'Клиенты');
  assert.match(await clientRows(page).first().innerText(), /ИП Сидоров/);  // newest first
  await screenshot(page, 'clients');

  await search(page).fill('ромаш');
  await waitForRows(page, 1);
  const mark = grid(page).locator('mark');
  await mark.first().waitFor();
  assert.equal((await mark.first().innerText()).toLowerCase(), 'ромаш');
  assert.match(await history(page).innerText(), /E2E-002/);
  await screenshot(page, 'clients-search');
  // The search takes е and ё as one letter, and so does the highlight.
  await search(page).fill('пётр');
  await waitForRows(page, 1);
  await page.waitForFunction(() => document.querySelector('[data-name="undbgrdClients"] mark')
    ?.innerText.toLowerCase() === 'петр');
  await search(page).fill('');
  await waitForRows(page, 3);

  await page.locator('[data-name="btn:Добавить клиента"]').click();
  await editor(page).locator('.dl-window').waitFor();
  assert.equal(await page.evaluate(() => document.activeElement?.closest('[data-name]')
    ?.dataset.name), 'undbdtnm');
  await input(page, 'undbdtnm').fill('E2E Клиент');
  await input(page, 'undbdtPINCD').fill('Д-001');
  await page.locator('[data-name="cbbIDREGION"] select').selectOption({ label: 'Северный' });
  await page.waitForFunction(
    () => document.querySelector('[data-name="cbbIDDRIVER"] input')?.value === 'Борисов Иван');
  await page.locator('[data-name="undbmADDR"] textarea').fill('ул. Новая, 1');
  await page.locator('[data-name="UniThemeButton1"]').click();
  const refusal = page.locator('.dl-dialog', { hasText: 'Такой номер договора уже есть в базе!!!' });
  await refusal.waitFor();
  await screenshot(page, 'clients-duplicate');
  await page.keyboard.press('Escape');  // does not close the alert
  assert.equal(await refusal.isVisible(), true);
  await refusal.locator('button').click();
  assert.equal(await input(page, 'undbdtnm').inputValue(), 'E2E Клиент');
  await input(page, 'undbdtPINCD').fill('Д-E2E');
  await page.locator('[data-name="UniThemeButton1"]').click();
  await editor(page).waitFor({ state: 'detached' });

  await waitForRows(page, 4);
  const added = clientRows(page).filter({ hasText: 'E2E Клиент' });
  assert.match(await added.getAttribute('class'), /\bdl-cursor\b/);
  await history(page).locator('.dl-grid-empty, .tabulator-placeholder', { hasText: 'Нет данных' })
    .first().waitFor();
  await screenshot(page, 'clients-added');

  const file = await saveDownload(
    page, () => page.locator('[data-name="btn:Скачать в Excel"]').click(), browser.downloads);
  assert.match(file.name, /^FCLientsReport\d{6}\.xls$/);
  const [sheet] = readWorkbook(file.path);
  assert.equal(sheet.name, 'Клиенты');
  assert.equal(sheet.rows[3][1], 'НАИМЕНОВАНИЕ КЛИЕНТА');
  assert.equal(sheet.rows[4][1], 'E2E Клиент');
  assert.equal(sheet.rows[8][0], 'Итого:');

  // An empty list downloads nothing and says so.
  await search(page).fill('нет такого клиента');
  await waitForRows(page, 0);
  await page.locator('[data-name="btn:Скачать в Excel"]').click();
  const nothing = page.locator('.dl-dialog', { hasText: 'Нет данных для выгрузки' });
  await nothing.waitFor();
  await nothing.locator('button').click();
  await page.close();
});

test('the bottle balances are in sight without scrolling at 1366 and 1920 wide', async () => {
  const page = await openClients();
  for (const [width, height] of [[1366, 768], [1920, 1080]]) {
    await page.setViewportSize({ width, height });
    const bottles = grid(page).locator('.tabulator-col-group', { hasText: 'БУТЫЛИ' });
    await page.waitForFunction(
      (w) => document.documentElement.clientWidth === w && !document.querySelector(
        '[data-name="undbgrdClients"] .tabulator-tableholder')?.scrollLeft, width);
    const box = await bottles.boundingBox();
    const view = await grid(page).locator('.tabulator-tableholder').boundingBox();
    assert.ok(box.x >= view.x && box.x + box.width <= view.x + view.width,
              `bottles at ${box.x}..${box.x + box.width}, list at ${view.x}..${view.x + view.width}`);
    await screenshot(page, `clients-${width}`);
  }
  await page.close();
});
