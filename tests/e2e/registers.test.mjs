// The reference registers in a real browser: regions and a driver added through their
// editors, the driver's regions listed one per line, and the business's settings saved by
// collapsing their panel.
// seeds: order_book
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  adminPassword, field, idle, openBrowser, openLogin, openMenuItem, screenshot, signIn,
} from './browser.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });


const dialog = (page, name) => page.locator(`[data-name="${name}"] .dl-window`);
// A register's frame: named, so that the hidden tab of another register never answers.
const register = (page, name) => page.locator(`[data-name="${name}"]`);
const listRows = (page, name) => register(page, name).locator('[data-name="grdUsers"] .tabulator-row');

async function addRegion(page, id, name) {
  await register(page, 'Tframe_regions').locator('[data-name="btnAddRole"]').click();
  await dialog(page, 'frmedtRegion').waitFor();
  await idle(page);
  const editor = page.locator('[data-name="frmedtRegion"]');
  await editor.locator(field('undbdtID')).fill(String(id));
  await editor.locator(field('undbdtNAME')).fill(name);
  await page.locator('[data-name="frmedtRegion"] [data-name="UniThemeButton1"]').click();
  await dialog(page, 'frmedtRegion').waitFor({ state: 'detached' });
  await idle(page);
  await listRows(page, 'Tframe_regions').filter({ hasText: name }).waitFor();
}

test('a driver added with two new regions lists them one per line', async () => {
  const page = await openLogin(browser.context);
  await page.setViewportSize({ width: 1366, height: 768 });
  await signIn(page, 'admin', adminPassword);
  await page.locator('[data-name="TMainForm"]').waitFor();

  await openMenuItem(page, 'Районы');
  await listRows(page, 'Tframe_regions').first().waitFor();
  await addRegion(page, 41, 'Южный');
  await addRegion(page, 42, 'Восточный');

  // A window's icon says what it does: a plus on creating, a pencil on editing.
  const windowIcon = (name) => dialog(page, name).locator('.dl-window-header > .dl-icon');
  const regionList = register(page, 'Tframe_regions');
  await regionList.locator('[data-name="btnAddRole"]').click();
  await dialog(page, 'frmedtRegion').waitFor();
  assert.match(await windowIcon('frmedtRegion').getAttribute('class'), /\bfa-plus\b/);
  await dialog(page, 'frmedtRegion').locator('.dl-window-close').click();
  await dialog(page, 'frmedtRegion').waitFor({ state: 'detached' });
  await listRows(page, 'Tframe_regions').filter({ hasText: 'Южный' })
    .locator('[title="Редактировать"]').click();
  await dialog(page, 'frmedtRegion').waitFor();
  assert.match(await windowIcon('frmedtRegion').getAttribute('class'), /\bfa-pencil\b/);
  await dialog(page, 'frmedtRegion').locator('.dl-window-close').click();
  await dialog(page, 'frmedtRegion').waitFor({ state: 'detached' });

  await openMenuItem(page, 'Водители');
  const drivers = register(page, 'Tframe_drivers');
  await listRows(page, 'Tframe_drivers').first().waitFor();
  await drivers.locator('[data-name="btnAddRole"]').click();
  const editor = page.locator('[data-name="frmedtDriver"]');
  await dialog(page, 'frmedtDriver').waitFor();
  await editor.locator('[data-name="UniThemeButton1"]').click();
  await page.locator('.dl-callout', { hasText: 'Не заполнена Ф.И.О водителя' }).waitFor();
  await page.locator('.dl-callout').click();

  await editor.locator(field('undbdtNM')).fill('Новиков Пётр Ильич');
  await editor.locator(field('undbdtCARNUM')).fill('Е555КХ 99');
  await editor.locator(field('undbdtPHONE')).fill('+7 900 555-55-55');
  for (const region of ['Южный', 'Восточный']) {
    await editor.locator('[data-name="UniFSButton1"]').click();
    await editor.locator('[data-name="cbbRegion"] select').selectOption({ label: region });
    await editor.locator('[data-name="UniDBGrid1"] .tabulator-row', { hasText: region }).waitFor();
  }
  await screenshot(page, 'driver-editor-1366');
  await editor.locator('[data-name="UniThemeButton1"]').click();
  await dialog(page, 'frmedtDriver').waitFor({ state: 'detached' });

  const row = listRows(page, 'Tframe_drivers').filter({ hasText: 'Новиков Пётр Ильич' });
  await row.waitFor();
  const regions = row.locator('.tabulator-cell').filter({ hasText: 'Южный' });
  assert.equal(await regions.innerText(), 'Южный\nВосточный');
  assert.ok(await page.locator('.tabulator-col', { hasText: 'ПРИКРЕПЛЕННЫЕ РАЙОНЫ' }).count() > 0);
  await screenshot(page, 'drivers-list-1366');

  // The search finds the driver by a region's name.
  await drivers.locator('[data-name="undtSearch"] input').fill('восточ');
  await listRows(page, 'Tframe_drivers').filter({ hasText: 'Яковлев' }).waitFor({ state: 'detached' });
  assert.equal(await listRows(page, 'Tframe_drivers').count(), 1);
  await page.close();
});

test('goods prices read alike, the settings panel saves when it is collapsed', async () => {
  const page = await openLogin(browser.context);
  await page.setViewportSize({ width: 1920, height: 1080 });
  await signIn(page, 'admin', adminPassword);
  await page.locator('[data-name="TMainForm"]').waitFor();
  await openMenuItem(page, 'Товар и Услуги');
  // Prices read alike on opening and after a search.
  const listedPrice = () => listRows(page, 'Tframe_items').first().locator('.tabulator-cell')
    .filter({ hasText: /^150/ }).innerText();
  await listRows(page, 'Tframe_items').first().waitFor();
  assert.equal(await listedPrice(), '150,00');
  await register(page, 'Tframe_items').locator('[data-name="undtSearch"] input').fill('вода');
  await idle(page);
  assert.equal(await listedPrice(), '150,00');

  const panel = page.locator('[data-name="UniPanel2"]');
  const header = panel.locator('.dl-panel-header');
  await header.click();  // expand
  await idle(page);
  const name = panel.locator(field('undbdtCOMPANY_NM'));
  const price = panel.locator(field('undbfrmtdnmbrdtPRICE'));
  await name.waitFor();

  await name.fill('   ');
  await header.click();  // collapse: refused, the value stays
  await page.locator('.dl-callout', { hasText: 'Не заполнена название' }).waitFor();
  await page.locator('.dl-callout').click();
  await header.click();  // expand again
  await idle(page);
  await name.fill('ООО «Родник»');
  await price.fill('2 500,5');
  await price.press('Tab');  // leaving the box sends the price before the panel folds
  await idle(page);
  await screenshot(page, 'settings-panel-1920');
  await header.click();  // collapse: saved
  await idle(page);
  await header.click();  // expand: read anew
  await idle(page);
  await page.waitForFunction(
    () => document.querySelector('[data-name="undbfrmtdnmbrdtPRICE"] input')?.value === '2 500,50');
  assert.equal(await name.inputValue(), 'ООО «Родник»');
  await page.close();
});
