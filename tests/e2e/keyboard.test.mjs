// Keyboard paths that finish, one rule for every editor: Enter on the last field saves, Tab
// and Shift+Tab go round inside the top-most dialog, read-only boxes are no stops; menus are
// chosen by arrows and Enter; a callout goes once its box changes.
// seeds: order_book
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { idle, openBrowser, openModule, screenshot } from './browser.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

// The data-name of the control that holds the focus, and whether it lies inside `dialog`.
async function focused(page, dialog) {
  return page.evaluate((name) => {
    const active = document.activeElement;
    const inside = !!active?.closest(`[data-name="${name}"]`);
    const control = active?.closest('[data-name]');
    return { inside, name: control?.dataset.name ?? active?.tagName };
  }, dialog);
}

// The stops Tab visits from the current focus, `count` presses (Shift+Tab with `back`).
async function tabRound(page, dialog, count, back = false) {
  const stops = [];
  for (let i = 0; i < count; i += 1) {
    await page.keyboard.press(back ? 'Shift+Tab' : 'Tab');
    stops.push(await focused(page, dialog));
  }
  return stops;
}

test('in an editor Tab goes round its dialog and Enter on the last field saves', async () => {
  const page = await openModule(browser.context, 'Районы');
  await page.setViewportSize({ width: 1366, height: 768 });
  const regions = page.locator('[data-name="Tframe_regions"]');
  await regions.locator('[data-name="btnAddRole"]').click();
  const editor = page.locator('[data-name="frmedtRegion"]');
  await editor.locator('.dl-window').waitFor();
  await idle(page);
  assert.equal((await focused(page, 'frmedtRegion')).name, 'undbdtID');

  // Round and round the dialog, never onto the page behind; "Сохранить" is one Tab away
  // from the last field.
  const forth = await tabRound(page, 'frmedtRegion', 8);
  assert.ok(forth.every((stop) => stop.inside), JSON.stringify(forth));
  assert.deepEqual(forth.slice(0, 4).map((stop) => stop.name),
                   ['undbdtNAME', 'undbchckbxSTSCD', 'UniThemeButton1', 'undbdtID']);
  const back = await tabRound(page, 'frmedtRegion', 4, true);
  assert.deepEqual(back.map((stop) => stop.name),
                   ['UniThemeButton1', 'undbchckbxSTSCD', 'undbdtNAME', 'undbdtID']);

  // A refused save points a callout at the box; typing there takes it away.
  await editor.locator('[data-name="undbdtID"] input').focus();
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  const callout = page.locator('.dl-callout', { hasText: 'Не заполнена ид района' });
  await callout.waitFor();
  await screenshot(page, 'keyboard-region-callout-1366');
  await editor.locator('[data-name="undbdtID"] input').focus();
  await page.keyboard.type('77');
  await callout.waitFor({ state: 'detached' });

  await page.keyboard.press('Enter');
  await page.keyboard.type('Клавишный');
  await page.keyboard.press('Enter');
  assert.equal((await focused(page, 'frmedtRegion')).name, 'undbchckbxSTSCD');
  await page.keyboard.press('Enter');  // the last field: saves
  await editor.waitFor({ state: 'detached' });
  await regions.locator('.tabulator-row', { hasText: 'Клавишный' }).waitFor();
  await page.close();
});

test('read-only boxes are no Tab stops, and Enter on the last box saves', async () => {
  const page = await openModule(browser.context, 'Заказы');
  await page.setViewportSize({ width: 1366, height: 768 });
  await page.locator('[data-name="btn:Новый заказ"]').click();
  const editor = page.locator('[data-name="frmedtorder"]');
  await editor.locator('.dl-window').waitFor();
  await idle(page);
  const stops = await tabRound(page, 'frmedtorder', 30);
  assert.ok(stops.every((stop) => stop.inside), JSON.stringify(stops));
  const names = stops.map((stop) => stop.name);
  for (const readOnly of ['UniDBFormattedNumberEdit2', 'cbbIDCLIENT']) {
    assert.ok(!names.includes(readOnly), `${readOnly} in ${names}`);
  }
  assert.ok(names.includes('UniThemeButton1'), names.join());
  // Enter on the last box asks for a save: the client is missing.
  const lastBox = await page.evaluate(() => {
    const boxes = [...document.querySelectorAll(
      '[data-name="frmedtorder"] input:not([type=hidden]), [data-name="frmedtorder"] textarea')]
      .filter((box) => !box.disabled && box.offsetParent !== null && box.tabIndex >= 0);
    boxes.at(-1).focus();
    return boxes.at(-1).closest('[data-name]').dataset.name;
  });
  assert.ok(names.includes(lastBox), `${lastBox} in ${names}`);
  await page.keyboard.press('Enter');
  await page.locator('.dl-callout', { hasText: 'Не заполнена КЛИЕНТ' }).waitFor();
  await screenshot(page, 'keyboard-order-editor-1366');
  // Its dialog closing takes the callout with it.
  await page.keyboard.press('Escape');
  await editor.waitFor({ state: 'detached' });
  await page.locator('.dl-callout').waitFor({ state: 'detached' });
  await page.close();
});

test('a menu opens by Enter and its entries are chosen by arrows and Enter', async () => {
  const page = await openModule(browser.context, 'Клиенты');
  await page.setViewportSize({ width: 1366, height: 768 });
  const grid = page.locator('[data-name="undbgrdClients"]');
  await grid.locator('.tabulator-row').first().waitFor();
  await page.locator('[data-name="UniFSMenuButton1"]').focus();
  await page.keyboard.press('Enter');
  await page.locator('.dl-popup-menu.dl-open').waitFor();
  for (let i = 0; i < 5; i += 1) await page.keyboard.press('ArrowDown');
  await screenshot(page, 'keyboard-menu-1366');
  await page.keyboard.press('Enter');
  await page.locator('.dl-popup-menu.dl-open').waitFor({ state: 'detached' });
  await grid.locator('.dl-grid-caption', { hasText: 'Клиенты, которые ещё не заказывали' })
    .waitFor();
  await page.close();
});
