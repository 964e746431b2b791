// "Скачать в Excel" of the orders register in a real browser: the choice box, the driver
// delivery sheets and the orders workbook arrive as downloads, read back with xlrd.
// seeds: order_book
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  idle, openBrowser, openModule, readWorkbook, saveDownload, screenshot,
} from './browser.mjs';

// The seeded order book (tests/e2e/run.sh): drivers in name order with the clients of their
// sheets, region by region in name order and, within a region, by order date.
const DRIVER_CLIENTS = {
  'Борисов Иван': ['ИП Сидоров'],
  'Яковлев Олег': ['Петрова Анна', 'ООО Ромашка', 'ООО Ромашка'],
};
const DRIVER_REGIONS = { 'Борисов Иван': ['Северный'], 'Яковлев Олег': ['Заречье', 'Центр'] };
const MASK_PREFIX = 'Формирую завку для водителя: ';

let browser;
before(async () => {
  browser = await openBrowser();
  await browser.context.addInitScript(copyEventReplies);
});
after(async () => { await browser?.close(); });

const grid = (page) => page.locator('[data-name="grdorders"]');
const orderRows = (page) => grid(page).locator('.tabulator-row:not(.tabulator-calcs)');
const choiceBox = (page) => page.locator('.dl-dialog-overlay .dl-dialog');
const waitMask = (page) => page.locator('.dl-wait-mask');

async function openOrders() {
  const page = await openModule(browser.context, 'Заказы');
  await orderRows(page).first().waitFor();
  return page;
}

// Clicks "Скачать в Excel" and checks the choice box it shows.
async function openChoice(page) {
  await page.locator('[data-name="btn:Скачать в Excel"]').click();
  const box = choiceBox(page);
  await box.waitFor();
  assert.equal((await box.locator('.dl-dialog-title').innerText()).trim(), 'Скачать в Excel');
  assert.equal(await box.locator('.dl-dialog-message').innerText(), 'Выберите вид отчета...');
  assert.equal(await box.locator('.dl-dialog-content i.far.fa-file-excel').count(), 1);
  const buttons = box.locator('.dl-dialog-buttons button');
  assert.deepEqual((await buttons.allInnerTexts()).map((text) => text.trim()),
                   ['Заявки для водителей', 'Заказы', 'Скачать итоги водителей']);
  assert.equal(await buttons.nth(0).locator('i.fas.fa-truck').count(), 1);
  assert.equal(await buttons.nth(1).locator('i.fas.fa-file-invoice').count(), 1);
  assert.equal(await buttons.nth(2).locator('i.fas.fa-clipboard-check').count(), 1);
  return buttons;
}

// Records every text the wait mask is given from now on, even texts replaced within the
// same task: each assignment adds a new text node, which the observer reports.
async function recordMaskTexts(page) {
  await page.evaluate(() => {
    window.maskTexts = [];
    new MutationObserver((records) => {
      for (const record of records) {
        if (!record.target.classList?.contains('dl-wait-text')) continue;
        for (const node of record.addedNodes) window.maskTexts.push(node.textContent);
      }
    }).observe(document.body, { childList: true, subtree: true });
  });
}

// Keeps a copy of every event reply the page reads: its batches of operations, one per
// NDJSON line, as sent. The page reads its own branch of the stream as before.
function copyEventReplies() {
  window.eventReplies = [];
  const fetchFirst = window.fetch.bind(window);
  window.fetch = async (...args) => {
    const response = await fetchFirst(...args);
    if (!String(args[0]).endsWith('/api') || !response.body) return response;
    const [copy, own] = response.body.tee();
    new Response(copy).text().then((text) => {
      window.eventReplies.push(text.split('\n').filter((line) => line.trim())
        .map((line) => JSON.parse(line).ops));
    });
    return new Response(own, { status: response.status, headers: response.headers });
  };
}

// Clicks a button of the choice box and saves the file the browser receives.
async function download(page, button) {
  const file = await saveDownload(page, () => button.click(), browser.downloads);
  assert.equal(file.failure, null);
  await waitMask(page).waitFor({ state: 'hidden' });
  return file;
}


test('"Заявки для водителей" downloads one sheet per driver, the mask naming each', async () => {
  const page = await openOrders();
  const buttons = await openChoice(page);
  await screenshot(page, 'sheets-choice');
  await recordMaskTexts(page);

  const file = await download(page, buttons.nth(0));
  assert.match(file.name, /^E\d{6}\.xls$/);
  assert.equal(await choiceBox(page).count(), 0);

  const drivers = Object.keys(DRIVER_CLIENTS);
  const progress = drivers.map((driver) => MASK_PREFIX + driver);
  assert.deepEqual(await page.evaluate(() => window.maskTexts), ['Ждем...', ...progress]);
  // Each driver's mask is sent in a batch of its own while the workbook is built, ahead of
  // the batch with the file.
  const reply = await (await page.waitForFunction(() => window.eventReplies
    .find((batches) => batches.flat().some((op) => op.op === 'download')))).jsonValue();
  const shown = reply.map((batch) => batch.filter((op) => op.op === 'mask' && op.on)
    .map((op) => op.text));
  const sent = [...progress.map((text) => shown.findIndex((texts) => texts.includes(text))),
                reply.findIndex((batch) => batch.some((op) => op.op === 'download'))];
  assert.ok(sent[0] >= 0 && sent.every((index, i) => i === 0 || index > sent[i - 1]),
            JSON.stringify(reply));

  const sheets = readWorkbook(file.path);
  assert.deepEqual(sheets.map((sheet) => sheet.name), drivers);
  for (const { name, rows } of sheets) {
    const header = rows.map((row) => row[0]).indexOf('№');
    assert.deepEqual(rows[header].slice(0, 3), ['№', '№ дог.', 'Клиент']);
    const titles = rows.filter((row, r) => rows[r + 1]?.[0] === '№').map((row) => row[0]);
    assert.deepEqual(titles.map((title) => title.split(' - ')[1].split(' Дата:')[0]),
                     DRIVER_REGIONS[name]);
    const lines = rows.filter((row) => /^\d+$/.test(row[0]));
    assert.deepEqual(lines.map((row) => row[2]), DRIVER_CLIENTS[name]);
    assert.equal(rows.at(-1)[0], 'Итого:');
  }
  await page.close();
});

test('"Заказы" downloads the orders list as the grid shows it', async () => {
  const page = await openOrders();
  const caption = await grid(page).locator('.dl-grid-caption').innerText();
  const clients = await orderRows(page).locator('[tabulator-field="c3"]').allInnerTexts();
  assert.equal(clients.length, 4);
  const buttons = await openChoice(page);
  await recordMaskTexts(page);

  const file = await download(page, buttons.nth(1));
  assert.match(file.name, /^FOrdersReport\d{6}\.xls$/);
  assert.deepEqual(await page.evaluate(() => window.maskTexts), ['Ждем...']);

  const [sheet, ...others] = readWorkbook(file.path);
  assert.equal(others.length, 0);
  // A sheet name holds at most 31 characters: the range title is cut there.
  assert.equal(sheet.name, caption.slice(0, 31));
  assert.ok(sheet.rows[1][0].startsWith(`${caption}   (Дата отчета `), sheet.rows[1][0]);
  const labels = sheet.rows[3];
  assert.deepEqual(labels.slice(0, 3), ['Дата заявки', 'ИМЯ КЛИЕНТ', 'НОМЕР ДОГОВОРА']);
  const orders = sheet.rows.slice(4, -1);
  assert.deepEqual(orders.map((row) => row[labels.indexOf('ИМЯ КЛИЕНТ')]), clients);
  assert.deepEqual(orders.map((row) => row[labels.indexOf('СУММА ОПЛАТЫ')]),
                   [700, 300, 450, 600]);
  assert.deepEqual(orders.map((row) => row[labels.indexOf('ДОСТАВЛЕНО')]),
                   ['Нет', 'Нет', 'Нет', 'Да']);
  assert.equal(sheet.rows.at(-1)[0], 'Итого:');
  await page.close();
});

test('Escape closes the choice box and nothing is downloaded', async () => {
  const page = await openOrders();
  await openChoice(page);
  let downloaded = false;
  page.on('download', () => { downloaded = true; });

  await page.keyboard.press('Escape');
  await choiceBox(page).waitFor({ state: 'detached' });
  await idle(page);  // the answer went to the server and its reply is drawn
  assert.equal(downloaded, false);
  assert.equal(await waitMask(page).isVisible(), false);
  // The register still answers: the box opens again.
  await openChoice(page);
  await page.close();
});
