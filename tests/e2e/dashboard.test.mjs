// seeds: order_book lapsed_clients
// The home screen in a real browser: after sign-in its three lists of lapsed clients are
// filled, the fortnight's chart is drawn, and a double click opens the client editor.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { adminPassword, idle, openBrowser, openLogin, screenshot, signIn } from './browser.mjs';

let browser;
before(async () => {
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
});

const rows = (page, grid) => page.locator(`[data-name="${grid}"] .tabulator-row`);

// Bottles of each of the chart's days, as Chart.js holds them.
const chartValues = (page) => page.evaluate(() => {
  const canvas = document.querySelector('[data-name="chrtDeliveries"] canvas');
  return window.Chart.getChart(canvas)?.data.datasets[0].data ?? [];
});

test('the home screen lists whom to call, charts the fortnight and opens a client', async () => {
  const page = await openLogin(browser.context);
  for (const [width, height] of [[1366, 768], [1920, 1080]]) {
    await page.setViewportSize({ width, height });
    if (width === 1366) {
      await signIn(page, 'admin', adminPassword);
      await page.locator('[data-name="Tframe_dashboard"]').waitFor();
    }
    // 40, 70 and 100 days without an order: one client in each panel.
    await rows(page, 'grdMonth1').filter({ hasText: 'Лапин Олег' }).waitFor();
    await rows(page, 'grdMonth2').filter({ hasText: 'Сомова Ирина' }).waitFor();
    await rows(page, 'grdMonth3').filter({ hasText: 'ООО Дальний' }).waitFor();
    await idle(page);
    assert.equal(await rows(page, 'grdMonth1').filter({ hasText: 'Сомова Ирина' }).count(), 0);
    const counts = (await page.locator('.dl-panel-note').allInnerTexts()).filter(Boolean);
    assert.equal(counts.length, 3);
    for (const count of counts) assert.match(count, /^Всего: \d+$/);

    // Yesterday's delivery of the order book stands at the end of the chart; today's
    // orders are still on their way and count nothing yet.
    const values = await chartValues(page);
    assert.equal(values.length, 14);
    assert.deepEqual(values.slice(-2), [4, 0]);
    const box = await page.locator('[data-name="chrtDeliveries"] canvas').boundingBox();
    assert.ok(box.width > 200 && box.height > 100, `chart drawn at ${box.width}x${box.height}`);
    await screenshot(page, `dashboard-${width}`);

    // Each list has room for several rows, and its pager's text stands apart from its buttons.
    for (const name of ['grdMonth1', 'grdMonth2', 'grdMonth3']) {
      const list = page.locator(`[data-name="${name}"]`);
      const holder = await list.locator('.tabulator-tableholder').boundingBox();
      const row = await rows(page, name).first().boundingBox();
      assert.ok(holder.height >= 4 * row.height,
                `${name} at ${width}: ${holder.height} px for rows of ${row.height} px`);
      const text = await list.locator('.dl-pager-text').boundingBox();
      const next = await list.locator('.dl-pager-button', { hasText: '›' }).boundingBox();
      assert.ok(next.x - (text.x + text.width) >= 4, `${name} at ${width}: the pager's text touches ›`);
    }
  }

  // The search marks its text in the lists and narrows them.
  await page.locator('[data-name="undtHomeSearch"] input').fill('дальн');
  await rows(page, 'grdMonth1').first().waitFor({ state: 'detached' });
  const mark = page.locator('[data-name="grdMonth3"] mark').first();
  await mark.waitFor();
  assert.equal((await mark.innerText()).toLowerCase(), 'дальн');
  await screenshot(page, 'dashboard-search');

  await rows(page, 'grdMonth3').filter({ hasText: 'ООО Дальний' }).dblclick();
  const editor = page.locator('[data-name="frmedtclient"]');
  await editor.locator('.dl-window').waitFor();
  assert.equal(await page.locator('[data-name="undbdtnm"] input').inputValue(), 'ООО Дальний');
  await screenshot(page, 'dashboard-editor');
  await page.close();
});
