// The order editor in a real browser: the checks point a callout at the missing value.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { adminPassword, openBrowser, openLogin, screenshot, signIn } from './browser.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const editor = (page) => page.locator('[data-name="frmedtorder"]');

test('saving without a number or a client shows the callout at that field', async () => {
  const page = await openLogin(browser.context);
  await signIn(page, 'admin', adminPassword);
  await page.locator('[data-name="TMainForm"]').waitFor();
  await page.click('[data-name="UniSpeedButton1"]');  // expand the menu
  await page.locator('[data-name="UniTreeMenu_left"] .dl-tree-item', { hasText: 'Заказы' }).click();
  await page.locator('[data-name="btn:Новый заказ"]').click();
  await editor(page).locator('.dl-window').waitFor();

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
