// Chromium through the cluster's proxy, as an operator's browser: two tabs of one browser sign
// in and open the orders register, then each searches it. Prints one line of JSON: per tab,
// the instance its session is on and the rows its register shows after the search.
//   DROPLINE_URL=<proxy>/dropline DROPLINE_ADMIN_PASSWORD=… node chromium_through_proxy.mjs
import {
  idle, openBrowser, openModule, screenshot,
} from '../e2e/browser.mjs';

const browser = await openBrowser({ viewport: { width: 1366, height: 768 } });
try {
  const tabs = [];
  for (let i = 0; i < 2; ++i) {
    const page = await openModule(browser.context, 'Заказы');
    await page.locator('[data-name="grdorders"] .tabulator-row').first().waitFor();
    tabs.push(page);
  }
  const result = [];
  for (const [i, page] of tabs.entries()) {
    await page.fill('[data-name="undtSearch"] input', '');
    await page.type('[data-name="undtSearch"] input', 'а');
    await idle(page);
    await screenshot(page, `cluster-tab-${i + 1}`);
    result.push({
      instance: await page.evaluate(() =>
        document.querySelector('meta[name="dropline-session"]').content.split('-')[0]),
      rows: await page.locator('[data-name="grdorders"] .tabulator-row').count(),
    });
  }
  console.log(JSON.stringify(result));
} finally {
  await browser.close();
}
