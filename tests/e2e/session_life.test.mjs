// How sessions end and live on in a real browser: a closed page ends its session at once; a
// signed-in page rides out a network loss longer than the short time-out and saves what was
// typed before it exactly once; a page whose session the server dropped says why and signs
// in again; and the server stops cleanly with signed-in pages still open (run.sh reads its log).
// seeds: order_book
import { after, afterEach, before, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  adminPassword, field, idle, logCount, openBrowser, openLogin, screenshot, signIn, url, waitForLog,
} from './browser.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });
// No page of one test stays to go silent in the next, whatever way the test ended.
afterEach(async () => {
  await Promise.all(browser.context.pages().map((page) => page.close()));
});

const tokenOf = (page) => page.getAttribute('meta[name="dropline-session"]', 'content');

// What the server answers a request of the session `token`, asked from `page` (same browser).
function apiStatus(page, token) {
  return page.evaluate(async ([address, sessionToken]) => {
    const response = await fetch(`${address}/api`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-Dropline-Session': sessionToken },
      body: JSON.stringify({ seq: 1000000, events: [] }),
    });
    return response.status;
  }, [url, token]);
}

// Waits for the session `token` to be gone, far sooner than a signed-in page's time-out (20 s
// here): the page's beacon ended it.
async function sessionGone(witness, token) {
  const started = Date.now();
  while (await apiStatus(witness, token) !== 410) {
    assert.ok(Date.now() - started < 5000, 'the session still answers');
  }
}

async function signedInPage() {
  const page = await openLogin(browser.context);
  await page.setViewportSize({ width: 1366, height: 768 });
  await signIn(page, 'admin', adminPassword);
  await page.locator('[data-name="TMainForm"]').waitFor();
  await idle(page);
  return page;
}

test('closing a page ends its session at once', async () => {
  const page = await signedInPage();
  const witness = await openLogin(browser.context);
  const token = await tokenOf(page);
  assert.notEqual(await apiStatus(witness, token), 410);
  await page.close();
  await sessionGone(witness, token);
});

// Pages served no-store rarely enter the browser's back-forward cache, but one that does comes
// back without its session: it says so rather than working on with a dead session.
test('a page left and brought back from the history says its session has ended', async () => {
  const page = await signedInPage();
  const witness = await openLogin(browser.context);
  const token = await tokenOf(page);
  await page.evaluate(() => {
    window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true }));
    window.dispatchEvent(new PageTransitionEvent('pageshow', { persisted: true }));
  });
  assert.equal(await page.locator('.dl-ended h1').innerText(),
               'Сеанс завершён: страница была закрыта');
  await sessionGone(witness, token);
});

test('a network loss longer than the short time-out: the signed-in page resumes and saves ' +
     'once, a page nobody signed in to says its session has ended', async () => {
  const page = await signedInPage();
  const anonymous = await openLogin(browser.context);
  await page.locator('[data-name="UniSpeedButton1"]').click();  // the menu with its names
  await page.locator('[data-name="UniTreeMenu_left"] .dl-tree-item', { hasText: 'Районы' }).click();
  await page.locator('[data-name="btnAddRole"]:visible').click();
  const editor = page.locator('[data-name="frmedtRegion"]');
  await editor.locator('.dl-window').waitFor();
  await idle(page);
  await editor.locator(field('undbdtID')).fill('77');
  await editor.locator(field('undbdtNAME')).fill('Заречный-2');
  await idle(page);

  const silentEnded = 'after their page was silent';
  const ended = logCount(silentEnded);
  await browser.context.setOffline(true);
  await editor.locator('[data-name="UniThemeButton1"]').click();
  const notice = page.locator('.dl-connection:not(.dl-hidden)');
  await notice.waitFor();
  assert.equal(await notice.locator('.dl-connection-title').innerText(),
               'Нет связи с сервером, повторяю…');
  await screenshot(page, 'session-offline');
  // The server ends the silent page nobody signed in to; the signed-in one stays.
  await waitForLog(silentEnded, ended + 1);
  await browser.context.setOffline(false);

  await editor.locator('.dl-window').waitFor({ state: 'detached' });
  await notice.waitFor({ state: 'hidden' });
  await idle(page);
  const rows = page.locator('[data-name="grdUsers"]:visible .tabulator-row');
  await rows.filter({ hasText: 'Заречный-2' }).waitFor();
  assert.equal(await rows.filter({ hasText: 'Заречный-2' }).count(), 1);
  assert.equal(await page.locator('.dl-error, .dl-message').count(), 0);

  const end = anonymous.locator('.dl-ended');
  await end.waitFor();
  assert.equal(await end.locator('h1').innerText(),
               'Сеанс завершён: сервер перезапущен или сеанс истёк');
  await screenshot(anonymous, 'session-expired');
  await end.locator('a', { hasText: 'Войти снова' }).click();
  await anonymous.locator(field('undtLogin')).waitFor();
});

test('"Выход" keeps its own words', async () => {
  const page = await signedInPage();
  await page.locator('.dl-tree-item[title="Выход"]').click();
  const end = page.locator('.dl-ended');
  await end.waitFor();
  assert.deepEqual(await end.locator('h1, p, a').allInnerTexts(),
                   ['Сеанс завершён', 'Работа с системой завершена.', 'Войти снова']);
});

// The pages stay open when the browser goes: their beacons are held back, so the server still
// has their sessions when it is stopped after this file.
test('signed-in pages are still open when the server stops', async () => {
  await browser.context.route('**/dropline/end', (route) => route.abort());
  await signedInPage();
  await signedInPage();
});
