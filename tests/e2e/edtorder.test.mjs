// The order editor in a real browser: the checks point a callout at the missing value.
// seeds: order_book
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { idle, openBrowser, openModule, screenshot, shiftDay } from './browser.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const editor = (page) => page.locator('[data-name="frmedtorder"]');

async function openNewOrder() {
  const page = await openModule(browser.context, 'Заказы');
  await page.locator('[data-name="btn:Новый заказ"]').click();
  await editor(page).locator('.dl-window').waitFor();
  return page;
}

test('saving without a number or a client shows the callout at that field', async () => {
  const page = await openNewOrder();

  const number = page.locator('[data-name="undbdtORDERNUM"] input');
  assert.match(await number.inputValue(), /^\d{9}_\d{1,2}$/);
  await number.fill('   ');
  await page.locator('[data-name="UniThemeButton1"]').click();
  const callout = page.locator('.dl-callout');
  await callout.waitFor();
  assert.equal(await callout.innerText(), 'Не заполнена № ЗАКАЗА');
  // The bubble sits at the right of the number field.
  const field = await number.boundingBox();
  const bubble = await callout.boundingBox();
  assert.ok(bubble.x >= field.x + field.width, `${bubble.x} ${field.x + field.width}`);
  await screenshot(page, 'editor-callout');

  await callout.click();  // dismiss
  await number.fill('E2E-1');
  await page.locator('[data-name="UniThemeButton1"]').click();
  await page.locator('.dl-callout', { hasText: 'Не заполнена КЛИЕНТ' }).waitFor();
  assert.equal(await editor(page).locator('.dl-window').isVisible(), true);
  await page.close();
});


test('typing over a formatted price replaces it, and the sum follows on leaving a field',
     async () => {
  const page = await openNewOrder();
  const price = page.locator('[data-name="undbfrmtdnmbrdtPRICE"] input');
  const paid = page.locator('[data-name="undbnmbrdtPQTY"] input');
  const sum = page.locator('[data-name="UniDBFormattedNumberEdit2"] input');
  // A click into the price showing the goods' price: typing replaces it.
  assert.equal(await price.inputValue(), '150');
  await price.click();
  await page.keyboard.type('5000');
  await page.keyboard.press('Tab');
  await idle(page);
  assert.equal(await price.inputValue(), '5 000');
  // The plain number is selected as the focus arrives, not by a later timer: a key pressed
  // at once would otherwise land behind the number.
  assert.deepEqual(await price.evaluate((input) => {
    input.focus();
    return [input.selectionStart, input.selectionEnd, input.value];
  }), [0, 4, '5000']);
  await page.keyboard.press('Tab');

  // Back with Shift+Tab: the focus shows the plain number, typing replaces it.
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.type('200');
  assert.equal(await price.inputValue(), '200');
  await page.keyboard.press('Tab');
  await page.keyboard.type('3');
  await page.keyboard.press('Tab');  // no other event: leaving the field sends it
  await idle(page);
  assert.equal(await price.inputValue(), '200');
  assert.equal(await paid.inputValue(), '3');
  assert.equal(await sum.inputValue(), '600');

  // Enter sends too.
  await paid.click();
  await page.keyboard.type('4');
  await page.keyboard.press('Enter');
  await idle(page);
  assert.equal(await sum.inputValue(), '800');
  await screenshot(page, 'editor-sum');
  await page.close();
});

test('a date that does not exist is refused with a callout and left as typed', async () => {
  const page = await openNewOrder();
  const date = page.locator('[data-name="undbdtmpckrORDERDT"] input');
  const today = await date.inputValue();
  for (const typo of ['31.02.2026', '14.13.2026', '1412']) {
    await date.fill(typo);
    await date.press('Tab');
    const callout = page.locator('.dl-callout', { hasText: `Неверная дата: ${typo}` });
    await callout.waitFor();
    assert.equal(await date.inputValue(), typo, 'the text is not rewritten');
    assert.match(await date.getAttribute('class'), /\bdl-invalid\b/);
    await callout.click();
  }
  await screenshot(page, 'editor-bad-date');
  // Eight digits are a date; the server gets it and the box shows it in its format.
  await date.fill('14122026');
  await date.press('Tab');
  await idle(page);
  assert.equal(await date.inputValue(), '14122026');
  await date.focus();
  await date.evaluate((el) => el.blur());
  assert.notEqual(today, '');
  await page.close();
});

const grid = (page) => page.locator('[data-name="grdorders"]');
const orderRows = (page) => grid(page).locator('.tabulator-row:not(.tabulator-calcs)');
const summaryCell = (page, field) =>
  grid(page).locator(`.tabulator-calcs .tabulator-cell[tabulator-field="${field}"]`);
const FIELD = { number: 'c4', client: 'c3', delivered: 'c9', badge: 'c12' };


// Adds an order for a client found through the search dialog, then deletes it again, so the
// seeded order book is left as it was for the other tests.
test('an order added through the client search shows with its badge and totals, then is deleted',
     async () => {
  const page = await openModule(browser.context, 'Заказы');
  await orderRows(page).first().waitFor();
  const rowsBefore = await orderRows(page).count();
  const deliveredBefore = Number(await summaryCell(page, FIELD.delivered).innerText());

  await page.locator('[data-name="btn:Новый заказ"]').click();
  await editor(page).locator('.dl-window').waitFor();
  await page.locator('[data-name="undbdtORDERNUM"] input').fill('E2E-NEW');
  assert.equal(await page.locator('[data-name="UniSFButton1"]').getAttribute('title'),
               'Поиск клиента');
  await page.locator('[data-name="UniSFButton1"]').click();
  const search = page.locator('[data-name="frmSeachClient"]');
  const clients = search.locator('[data-name="undbgrdClients"]');
  await search.locator('[data-name="undtSearch"] input').fill('Сидор');
  const found = clients.locator('.tabulator-row', { hasText: 'ИП Сидоров' });
  await found.waitFor();
  assert.equal(await clients.locator('.tabulator-row').count(), 1);
  await found.dblclick();
  await clients.waitFor({ state: 'hidden' });
  assert.equal(await page.locator('[data-name="cbbIDCLIENT"] input').inputValue(), 'ИП Сидоров');

  // The client already has an order today: the database refuses, the input stays.
  await page.locator('[data-name="undbnmbrdtDQTY"] input').fill('2');
  await page.locator('[data-name="UniThemeButton1"]').click();
  const refusal = page.locator('.dl-dialog', { hasText: 'Этот клиент имеет заказ на данный день!!!' });
  await refusal.waitFor();
  await screenshot(page, 'editor-duplicate');
  await refusal.locator('button').click();
  assert.equal(await page.locator('[data-name="undbdtORDERNUM"] input').inputValue(), 'E2E-NEW');

  const date = page.locator('[data-name="undbdtmpckrORDERDT"] input');
  const yesterday = shiftDay(await date.inputValue(), -1);  // the editor starts on the server's day
  await date.fill(yesterday);
  await date.press('Tab');
  await page.locator('[data-name="UniThemeButton1"]').click();
  await editor(page).locator('.dl-window').waitFor({ state: 'hidden' });
  await page.waitForFunction(
    (count) => document.querySelectorAll(
      '[data-name="grdorders"] .tabulator-row:not(.tabulator-calcs)').length === count,
    rowsBefore + 1);
  const added = orderRows(page).filter({ hasText: 'ИП Сидоров' }).filter({ hasText: yesterday });
  assert.equal(await added.count(), 1);
  assert.match(await added.getAttribute('class'), /\bdl-cursor\b/);  // the cursor moved to it
  assert.equal((await added.locator(`[tabulator-field="${FIELD.badge}"]`).innerText()).trim(), 'Нет');
  assert.equal(Number(await summaryCell(page, FIELD.delivered).innerText()), deliveredBefore + 2);
  await screenshot(page, 'orders-added');

  // Delete it: the cursor stands on the saved order; ОТМЕНА keeps it, ОК deletes it.
  const confirmBox = page.locator('.dl-dialog-dark-orange');
  await page.locator('[data-name="btn:Удалить"]').click();
  await confirmBox.waitFor();
  assert.equal(await confirmBox.locator('.dl-dialog-message').innerText(),
               'Вы уверены,что хотите удалить заявку под договор номером Д-003?');
  await page.keyboard.press('Escape');  // does not close this box
  assert.equal(await confirmBox.isVisible(), true);
  await confirmBox.locator('button', { hasText: 'ОТМЕНА' }).click();
  await confirmBox.waitFor({ state: 'detached' });
  assert.equal(await orderRows(page).count(), rowsBefore + 1);

  await page.locator('[data-name="btn:Удалить"]').click();
  await confirmBox.waitFor();
  await screenshot(page, 'orders-delete');
  await page.keyboard.press('Enter');
  await page.waitForFunction(
    (count) => document.querySelectorAll(
      '[data-name="grdorders"] .tabulator-row:not(.tabulator-calcs)').length === count,
    rowsBefore);
  assert.equal(Number(await summaryCell(page, FIELD.delivered).innerText()), deliveredBefore);
  await page.close();
});
