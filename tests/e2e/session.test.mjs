// Session lifetime in a real browser: an open page outlives the idle time-out; a reload
// starts a new session with the login form.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import {
  adminPassword, field, idle, logCount, openBrowser, openLogin, signIn, waitForLog,
} from './browser.mjs';

const silentEnded = 'after their page was silent';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

// A page nobody signed in to has the short time-out (4 s here): its heartbeat keeps it alive
// while a page that went silent at the same time loses its session.
test('an open page keeps its session past the idle time-out', async () => {
  const page = await openLogin(browser.context);
  const silent = await openLogin(browser.context);
  await silent.route('**/dropline/api', (route) => route.abort());
  const ended = logCount(silentEnded);
  await waitForLog(silentEnded, ended + 1);
  await signIn(page, 'admin', adminPassword);
  await page.locator('[data-name="TMainForm"]').waitFor();
  assert.equal(await page.locator('.dl-ended').count(), 0);
  await Promise.all([page.close(), silent.close()]);
});

test('a reload shows the login form of a new session', async () => {
  const page = await openLogin(browser.context);
  await signIn(page, 'admin', adminPassword);
  await page.locator('[data-name="TMainForm"]').waitFor();
  const before = await page.getAttribute('meta[name="dropline-session"]', 'content');
  await page.reload();
  await page.locator(field('undtLogin')).waitFor();
  const after = await page.getAttribute('meta[name="dropline-session"]', 'content');
  assert.notEqual(after, before);
  await page.close();
});

// Operators work in several tabs: a window opened from a page, or a link to the application
// from another site (mail, a portal), opens a session of its own and ends no other.
test('a window opened from a page and a link from elsewhere leave other tabs working', async () => {
  const page = await openLogin(browser.context);
  await signIn(page, 'admin', adminPassword);
  await page.locator('[data-name="TMainForm"]').waitFor();
  const url = page.url();

  const [opened] = await Promise.all([
    browser.context.waitForEvent('page'),
    page.evaluate((target) => { window.open(target); }, url),
  ]);
  await opened.locator(field('undtLogin')).waitFor();

  const portal = await browser.context.newPage();
  await portal.goto(`data:text/html,<a id="link" href="${url}">Dropline</a>`);
  await portal.click('#link');
  await portal.locator(field('undtLogin')).waitFor();
  await idle(portal);

  await page.click('[data-name="UniSpeedButton1"]');
  await idle(page);
  assert.equal(await page.locator('.dl-ended').count(), 0, 'the first tab was ended');
  await Promise.all([opened.close(), portal.close(), page.close()]);
});
