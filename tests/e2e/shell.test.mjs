// Sign-in, navigation and sign-out in a real browser.
// seeds: modules
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  adminPassword, field, openBrowser, openLogin, openMenuItem, screenshot, signIn,
} from './browser.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

const menuItems = (page) => page.locator('[data-name="UniTreeMenu_left"] .dl-tree-item');
const tabHeaders = (page) => page.locator('[data-name="pgMain"] .dl-tab-header');
const activeTab = (page) => page.locator('[data-name="pgMain"] .dl-tab-header.dl-active');

test('wrong credentials show a toast, keep the login and clear the password', async () => {
  const page = await openLogin(browser.context);
  assert.equal(await page.title(), 'BrimlowWater v1.0');
  await screenshot(page, 'login');
  await signIn(page, 'admin', 'not-the-password');
  const toast = page.locator('.dl-toast');
  await toast.waitFor();
  assert.match(await toast.innerText(), /Ошибка авторизации\s+Неправильний логин или пароль/);
  assert.equal(await page.inputValue(field('undtLogin')), 'admin');
  assert.equal(await page.inputValue(field('undtpass')), '');
  await screenshot(page, 'login-failed');

  await signIn(page, 'admin', adminPassword);
  await page.locator('[data-name="TMainForm"]').waitFor();
  assert.equal(await page.locator('[data-name="menu_btn"]').innerText(), 'Администратор');
  await page.close();
});

test('menu in module order; modules open, re-activate, close and reopen', async () => {
  const page = await openLogin(browser.context);
  await signIn(page, 'admin', adminPassword);
  await page.locator('[data-name="TMainForm"]').waitFor();
  await page.locator('[data-name="Tframe_dashboard"]').waitFor();
  await screenshot(page, 'main');

  const captions = await menuItems(page).evaluateAll((rows) => rows.map((r) => r.title));
  assert.deepEqual(captions, ['Главная', 'Пользователи', 'Тип пользователя', 'Заказы', 'Клиенты',
                              'Водители', 'Районы', 'Товар и Услуги', 'Отчеты', 'План доставок',
                              'Касса', 'Пациенты', 'Выход']);

  // The first module is open, active, and has no close button.
  assert.deepEqual(await tabHeaders(page).allInnerTexts(), ['Главная']);
  assert.equal(await page.locator('.dl-tab-header .dl-tab-close:not(.dl-hidden)').count(), 0);

  await openMenuItem(page, 'Касса');
  await page.locator('[data-name="Tframe_kassa"]').waitFor();
  assert.deepEqual(await tabHeaders(page).allInnerTexts(), ['Главная', 'Касса']);
  assert.equal(await activeTab(page).innerText(), 'Касса');
  await screenshot(page, 'main-kassa');

  // Back by tab: the menu follows; choosing Касса again re-activates its tab.
  await tabHeaders(page).filter({ hasText: 'Главная' }).click();
  await page.locator('.dl-tree-item.dl-selected[title="Главная"]').waitFor();
  await menuItems(page).filter({ hasText: 'Касса' }).click();
  await page.locator('.dl-tab-header.dl-active', { hasText: 'Касса' }).waitFor();
  assert.equal(await tabHeaders(page).count(), 2);

  // Close it and open it again.
  await tabHeaders(page).filter({ hasText: 'Касса' }).locator('.dl-tab-close').click();
  await page.locator('[data-name="Tframe_kassa"]').waitFor({ state: 'detached' });
  assert.deepEqual(await tabHeaders(page).allInnerTexts(), ['Главная']);
  await menuItems(page).filter({ hasText: 'Касса' }).click();
  await page.locator('[data-name="Tframe_kassa"]').waitFor();
  assert.equal(await tabHeaders(page).count(), 2);

  // Every module of the menu has its screen now (an unregistered one is a server-side test).
  await menuItems(page).filter({ hasText: 'Отчеты' }).click();
  await page.locator('.dl-tab-header.dl-active', { hasText: 'Отчеты' }).waitFor();
  assert.equal(await tabHeaders(page).count(), 3);
  await page.close();
});

test('"Выход" ends the session and a new visit shows the login form', async () => {
  const page = await openLogin(browser.context);
  await signIn(page, 'admin', adminPassword);
  await page.locator('[data-name="TMainForm"]').waitFor();
  await page.click('[data-name="menu_btn"]');
  await page.locator('.dl-popup-menu.dl-open .dl-popup-item').click();
  await page.locator('.dl-ended').waitFor();
  await screenshot(page, 'ended');
  await page.click('.dl-ended a');
  await page.locator(field('undtLogin')).waitFor();
  await page.close();
});
