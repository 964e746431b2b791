// A lost connection: the page says so, retries the same request and carries on.
// seeds: modules
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { adminPassword, openBrowser, openLogin, screenshot, signIn } from './browser.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

test('a reply lost on the way shows "Connection Error" / "Retrying..." and is fetched again',
     async () => {
  const page = await openLogin(browser.context);
  await signIn(page, 'admin', adminPassword);
  await page.locator('[data-name="TMainForm"]').waitFor();

  // The server runs the first try, but its reply never reaches the page.
  let dropped = 0;
  await page.route('**/dropline/api', async (route) => {
    if (dropped < 2) {
      dropped += 1;
      await route.fetch().catch(() => {});
      await route.abort('connectionreset');
      return;
    }
    await route.continue();
  });
  await page.locator('.dl-tree-item[title="Касса"]').click();
  const status = page.locator('.dl-connection:not(.dl-hidden)');
  await status.waitFor();
  assert.equal(await status.innerText(), 'Connection Error\nRetrying...');
  await screenshot(page, 'connection-lost');

  await page.locator('[data-name="Tframe_kassa"]').waitFor();
  await status.waitFor({ state: 'hidden' });
  assert.deepEqual(await page.locator('[data-name="pgMain"] .dl-tab-header').allInnerTexts(),
                   ['Главная', 'Касса']);
  await page.unroute('**/dropline/api');
  await page.close();
});
