// The reconciliation statement in a real browser: a client and a period chosen in the
// selection dialog, the statement lines listed, and the statement downloaded as .xls.
// seeds: order_book
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync } from 'node:fs';
import { join } from 'node:path';

import {
  field, idle, openBrowser, openModule, readWorkbook, saveDownload, screenshot, shiftDay,
} from './browser.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const grid = (page) => page.locator('[data-name="undbgrdClients"]');
const lines = (page) => grid(page).locator('.tabulator-row');
// Grid columns are keyed by their position in SALDO_AKT's result.
const column = (page, index) => grid(page).locator(`.tabulator-cell[tabulator-field="c${index}"]`);
const ROW_DATE = 12;
const ROW_DESC = 13;
const dialog = (page) => page.locator('[data-name="frmFilter"]');



test('a client and a period chosen in the dialog list the statement, which downloads', async () => {
  const page = await openModule(browser.context, 'Отчеты');
  await page.setViewportSize({ width: 1366, height: 768 });
  await grid(page).locator('.tabulator').waitFor();
  await screenshot(page, 'reports-empty');

  await page.locator('[data-name="btn:Выборка . . ."]').click();
  await dialog(page).waitFor();
  // The period starts today, the server's day; the rest of the test counts from it.
  const today = await page.locator(field('begdt')).inputValue();
  assert.match(today, /^\d\d\.\d\d\.\d{4}$/);
  const dayText = (offset, separator) => shiftDay(today, offset, separator);
  assert.equal(await page.locator('[data-name="cbbClient"]').isVisible(), true);
  // From yesterday: the seeded order book has ООО Ромашка's orders of yesterday (delivered)
  // and today (still on its way).
  await page.fill(field('begdt'), dayText(-1, '.'));
  await page.keyboard.press('Tab');
  // A typed but unpicked client is no choice.
  await page.locator(field('cbbClient')).pressSequentially('ромаш');
  const suggestion = page.locator('.dl-combo-item', { hasText: 'ООО Ромашка' });
  await suggestion.waitFor();
  await dialog(page).locator('[data-name="UniSFButton2"]').click();
  await page.locator('.dl-callout', { hasText: 'Выберите клиента' }).waitFor();
  // The suggestions are chosen by the arrow keys and Enter.
  await page.locator(field('cbbClient')).fill('');
  await idle(page);
  await page.locator(field('cbbClient')).pressSequentially('ромаш');
  await suggestion.waitFor();
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  assert.match(await page.locator(field('cbbClient')).inputValue(), /ООО Ромашка/);
  await screenshot(page, 'reports-dialog');
  await dialog(page).locator('[data-name="UniSFButton2"]').click();
  await dialog(page).waitFor({ state: 'detached' });

  // Only the delivered order is a line.
  await lines(page).first().waitFor();
  assert.equal(await lines(page).count(), 1);
  assert.deepEqual(await column(page, ROW_DATE).allInnerTexts(), [dayText(-1, '.')]);
  assert.match(await column(page, ROW_DESC).first().innerText(), /E2E-001/);
  await screenshot(page, 'reports-lines');
  await page.setViewportSize({ width: 1920, height: 1080 });
  await screenshot(page, 'reports-lines-wide');

  const file = await saveDownload(
    page, () => page.locator('[data-name="btn:Скачать в Excel"]').click(), browser.downloads);
  assert.equal(file.failure, null);
  assert.match(file.name, /^EAktsverka\d{6}\.xls$/);
  // Kept beside the screenshots, to be opened and printed by hand.
  copyFileSync(file.path, join(process.env.DROPLINE_SHOTS ?? 'test-results', 'statement.xls'));
  const [{ rows }] = readWorkbook(file.path);
  const turnover = rows.findIndex((row) => row[0] === 'Обороты за период');
  assert.ok(turnover > 0, 'the turnover row is there');
  const band = rows.slice(turnover - 1, turnover);
  assert.deepEqual(band.map((row) => row[0]), [dayText(-1, '.')]);
  // Company debit: the delivery at 150 each (4 yesterday; today's 3 are not delivered yet).
  assert.deepEqual(band.map((row) => row[3]), [600]);
  assert.equal(rows[turnover][3], 600);
  assert.equal(rows[4][0], 'ООО Ромашка');
  await page.close();
});
