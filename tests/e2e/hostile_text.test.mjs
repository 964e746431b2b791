// Stored text that looks like markup stays text wherever the orders and clients registers show
// it: in cells, in tooltips and under the search's highlight.
// seeds: order_book hostile_text
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { idle, openBrowser, openModule, screenshot } from './browser.mjs';

const NAME = 'Клиент <b class="planted">жирный</b>';
const ADDRESS = 'ул. <img class="planted" src="x" onerror="window.__pwned=1">, 7';
const NOTE = '<a class="planted" href="https://evil.example/">войти</a>' +
  '<script>window.__pwned=1</script>';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

// Nothing of the stored markup became an element, and none of its script ran.
async function assertInert(page, where) {
  assert.equal(await page.locator('.planted').count(), 0, `no planted element ${where}`);
  assert.equal(await page.locator('script:not([src])').count(), 0, `no inline script ${where}`);
  assert.equal(await page.evaluate(() => window.__pwned), undefined, `no script ran ${where}`);
}

async function tooltipOf(page, cell) {
  // Past the frozen columns, which would cover a cell scrolled only just into view.
  await cell.evaluate((el) => el.scrollIntoView({ block: 'nearest', inline: 'end' }));
  await cell.hover();
  const tooltip = page.locator('.tabulator-tooltip');
  await tooltip.waitFor();
  const text = await tooltip.textContent();
  await page.mouse.move(0, 0);
  return text;
}

const cellHolding = (grid, text) => grid.locator('.tabulator-cell', { hasText: text }).first();

for (const screen of [
  { menu: 'Заказы', grid: 'grdorders', texts: [NAME, ADDRESS, NOTE], highlights: false },
  { menu: 'Клиенты', grid: 'undbgrdClients', texts: [NAME, ADDRESS], highlights: true },
]) {
  test(`the ${screen.menu} register shows stored markup as text`, async () => {
    const page = await openModule(browser.context, screen.menu);
    await page.setViewportSize({ width: 1920, height: 1080 });  // the address beside the frozen columns
    const grid = page.locator(`[data-name="${screen.grid}"]`);
    await cellHolding(grid, 'жирный').waitFor();
    await idle(page);
    for (const text of screen.texts) {
      assert.equal(await cellHolding(grid, text).count(), 1, `a cell reads ${text}`);
    }
    await assertInert(page, 'in the cells');

    assert.equal(await tooltipOf(page, cellHolding(grid, ADDRESS)), ADDRESS);
    await assertInert(page, 'in the tooltip');

    // The search finds the markup as text; the clients register highlights what it found.
    await page.fill('[data-name="undtSearch"] input', 'planted');
    await idle(page);
    await page.waitForFunction((name) => document.querySelectorAll(
      `[data-name="${name}"] .tabulator-row:not(.tabulator-calcs)`).length === 1, screen.grid);
    if (screen.highlights) await grid.locator('mark').first().waitFor();
    assert.equal(await cellHolding(grid, ADDRESS).count(), 1, 'the found address reads as stored');
    await screenshot(page, `hostile-${screen.grid}`);
    await assertInert(page, 'under the highlight');
    await page.close();
  });
}
