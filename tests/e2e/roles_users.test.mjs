// Roles and users in a real browser: a role granting only orders, a user of that role with a
// password whose strength the meter shows, and that user signing in elsewhere to a menu of
// exactly the granted module.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  adminPassword, field, idle, openBrowser, openLogin, openMenuItem, screenshot, signIn,
} from './browser.mjs';

let admin;
let other;
before(async () => {
  admin = await openBrowser();
  other = await openBrowser();
});
after(async () => {
  await admin?.close();
  await other?.close();
});

const menuItems = (page) => page.locator('[data-name="UniTreeMenu_left"] .dl-tree-item');
const window = (page, name) => page.locator(`[data-name="${name}"] .dl-window`);
const listRows = (page) => page.locator('[data-name="grdUsers"]:visible .tabulator-row');

async function openModule(page, menuName) {
  await openMenuItem(page, menuName);
  await listRows(page).first().waitFor();
  await idle(page);
}

async function saveDialog(page, name) {
  await page.locator(`[data-name="${name}"] [data-name="UniThemeButton1"]`).click();
  await window(page, name).waitFor({ state: 'detached' });
  await idle(page);
}

test('a user of a role granting only orders signs in to a menu of orders alone', async () => {
  const page = await openLogin(admin.context);
  await page.setViewportSize({ width: 1366, height: 768 });
  await signIn(page, 'admin', adminPassword);
  await page.locator('[data-name="TMainForm"]').waitFor();

  await openModule(page, 'Тип пользователя');
  await page.locator('[data-name="btnAddRole"]:visible').click();
  const role = page.locator('[data-name="frmedtRole"]');
  await window(page, 'frmedtRole').waitFor();
  await idle(page);
  // A character the database cannot hold is named at the box; nothing is lost.
  await role.locator(field('undbdtROLENAME')).fill('Диспетчеры 🚚');
  await role.locator('[data-name="UniThemeButton1"]').click();
  await page.locator('.dl-callout', { hasText: 'Недопустимый символ' }).waitFor();
  await page.locator('.dl-callout').click();
  await role.locator(field('undbdtROLENAME')).fill('Диспетчеры');
  const orders = role.locator('[data-name="grid"] .tabulator-row', { hasText: 'Заказы' });
  await orders.locator('input[type="checkbox"]').check();
  await idle(page);
  // Every module fits the one page: no pager under the rights.
  assert.equal(await role.locator('[data-name="grid"] .dl-grid-pager').isVisible(), false);
  await screenshot(page, 'role-editor-1366');
  await saveDialog(page, 'frmedtRole');
  const roleRow = listRows(page).filter({ hasText: 'Диспетчеры' });
  await roleRow.waitFor();
  assert.match(await roleRow.innerText(), /Заказы/);

  await openModule(page, 'Пользователи');
  await page.locator('[data-name="UniThemeButton1"]:visible').click();
  const user = page.locator('[data-name="frmEdtUsr"]');
  await window(page, 'frmEdtUsr').waitFor();
  await idle(page);
  const password = user.locator(field('edtpassword'));
  assert.equal(await password.getAttribute('type'), 'password');
  assert.equal(await password.getAttribute('autocomplete'), 'new-password');
  const meter = user.locator('.dl-strength');
  assert.equal(await meter.getAttribute('data-score'), '0');
  await user.locator(field('undbdtLOGIN')).fill('dispatcher');
  await password.click();
  await password.pressSequentially('ab');
  assert.equal(await user.locator('.dl-strength-text').innerText(), 'Пароль слишком короткий');
  const weak = Number(await meter.getAttribute('data-score'));
  await password.pressSequentially('C-12,!x');
  const strong = Number(await meter.getAttribute('data-score'));
  assert.ok(strong > weak && weak > 0, `${weak} → ${strong}`);
  await user.locator('[data-name="UniSFButton1"]').click();
  await idle(page);
  assert.equal(await password.getAttribute('type'), 'text');
  await user.locator(field('undbdtNM')).fill('Диспетчер Дарья');
  await user.locator(field('undbdtPHONENUMBER')).pressSequentially('79001234567');
  // The whole Russian number fits the mask, its last digit too.
  assert.equal(await user.locator(field('undbdtPHONENUMBER')).inputValue(), '+7 (900) 123-45-67');
  const choice = user.locator('[data-name="cbbROLE_ID"] select');
  const label = await choice.locator('option', { hasText: 'Диспетчеры' }).innerText();
  await choice.selectOption({ label });
  await idle(page);
  await screenshot(page, 'user-editor-1366');
  await saveDialog(page, 'frmEdtUsr');
  await listRows(page).filter({ hasText: 'Диспетчер Дарья' }).waitFor();

  const second = await openLogin(other.context);
  await second.setViewportSize({ width: 1920, height: 1080 });
  await signIn(second, 'dispatcher', 'abC-12,!x');
  await second.locator('[data-name="TMainForm"]').waitFor();
  await idle(second);
  const captions = await menuItems(second).evaluateAll((rows) => rows.map((r) => r.title));
  assert.deepEqual(captions, ['Заказы', 'Выход']);  // "Выход" is always there
  await screenshot(second, 'dispatcher-menu-1920');
  await second.close();
  await page.close();
});
