// The steps of an operator's day in headless Chromium at 1366x768, each timed from the action
// to the frame after the page has drawn the server's reply, next to the server's own time of
// the requests the step made (request sent to the last byte of the reply, on loopback). Run by
// tools/bench/ui_bench.sh, which starts the server on demo data.
//
// Every step must have made its requests and shown its result; otherwise the benchmark stops
// with exit status 1 and says which step did nothing. Targets (printed, not enforced: a busy
// machine misses them now and then): the browser's share of a step at most 100 ms, 50 ms for a
// page turn and a cursor move; a first visit under 500 KB, a reload only the page itself.
//
// DROPLINE_UI_PROFILE="page turn" (a timed step's name, or "load") profiles that step in the last
// round and prints where the browser's time went (tools/bench/ui_profile.mjs).
import { chromium } from 'playwright-core';

import { field } from '../../tests/e2e/browser.mjs';
import { profiled } from './ui_profile.mjs';

const url = process.env.DROPLINE_URL;
const password = process.env.DROPLINE_ADMIN_PASSWORD;
const rounds = Number(process.argv[2] ?? 5);
// A step to profile in the last round (its name as printed, e.g. "page turn"), or none.
const profileStep = process.env.DROPLINE_UI_PROFILE ?? '';
let profiling = false;

function fail(message) {
  console.error(`ui_bench: ${message}`);
  process.exit(1);
}

// Arms a watch in the page that resolves after the page has been busy with the server and
// has drawn the reply: the next animation frame after the busy mark goes and the fonts the
// reply uses have loaded. The watch starts two frames after the call, so that drawing left over
// from the step before is not counted.
async function arm(page) {
  await page.evaluate(async () => {
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const root = document.documentElement;
    performance.mark('dl-step-start');  // where a profile of the step begins and ends
    window.dlBench = { start: performance.now(), seenBusy: false };
    window.dlBench.done = new Promise((resolve) => {
      const check = () => {
        if (root.hasAttribute('data-dl-busy')) {
          window.dlBench.seenBusy = true;
          return;
        }
        if (!window.dlBench.seenBusy) return;
        observer.disconnect();
        // A grid is made once its font has loaded: a font still loading delays the drawing.
        const drawn = () => setTimeout(() => {
          performance.mark('dl-step-end');
          resolve(performance.now());
        }, 0);
        document.fonts.ready.then(() => setTimeout(() => requestAnimationFrame(drawn), 0));
      };
      const observer = new MutationObserver(check);
      observer.observe(root, { attributes: true, attributeFilter: ['data-dl-busy'] });
    });
  });
}

// Times `action` in the page; returns { browser, server, total } in milliseconds. With
// `fromRequest` the step starts when its first request goes: typing in a search box waits for a
// pause in the typing first, on purpose, and that wait is no work of the browser's.
async function timed(page, name, action, { fromRequest = false } = {}) {
  if (profiling && name === profileStep) {
    profiling = false;
    return profiled(page.context().browser(), page, name,
                    () => timed(page, name, action, { fromRequest }));
  }
  await arm(page);
  await action();
  const result = await page.evaluate(async () => {
    const end = await Promise.race([
      window.dlBench.done, new Promise((resolve) => setTimeout(() => resolve(null), 30000))]);
    const requests = performance.getEntriesByType('resource').filter(
      (entry) => entry.name.endsWith('/api') && entry.startTime >= window.dlBench.start);
    const server = requests.reduce((sum, entry) => sum + entry.responseEnd - entry.requestStart, 0);
    const firstRequest = Math.min(...requests.map((entry) => entry.startTime));
    return { end, requests: requests.length, server, start: window.dlBench.start, firstRequest };
  });
  if (result.end === null || result.requests === 0) {
    fail(`step "${name}" made no request to the server or never finished drawing`);
  }
  const total = result.end - (fromRequest ? result.firstRequest : result.start);
  return { total, server: result.server, browser: total - result.server };
}

const samples = new Map();
function record(name, figure) {
  if (!samples.has(name)) samples.set(name, []);
  samples.get(name).push(figure);
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

async function transferOf(page, load) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  let bytes = 0;
  cdp.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
  await load();
  await page.locator(field('undtLogin')).waitFor();
  await page.waitForLoadState('networkidle');
  await cdp.detach();
  return bytes;
}

async function round(browser, first) {
  const context = first.context ?? await browser.newContext({ viewport: { width: 1366, height: 768 } });
  const page = await context.newPage();
  if (!first.context) {
    first.context = context;
    first.visit = await transferOf(page, () => page.goto(url));
    first.reload = await transferOf(page, () => page.reload());
  }
  // The sign-in form, from the request of the page (its assets cached, as on every later visit).
  // The server's share: the page's own request and the requests of the session's first screen.
  const load = async () => {
    await page.goto(url);
    await page.locator(field('undtLogin')).waitFor();
  };
  const loadStarted = Date.now();
  if (profiling && profileStep === 'load') {
    await profiled(browser, page, 'load', load);
  } else {
    await load();
  }
  const loadTotal = Date.now() - loadStarted;
  const loadServer = await page.evaluate(() => [
    ...performance.getEntriesByType('navigation'),
    ...performance.getEntriesByType('resource').filter((entry) => entry.name.endsWith('/api')),
  ].reduce((sum, entry) => sum + entry.responseEnd - entry.requestStart, 0));
  record('load to the sign-in form', { total: loadTotal, server: loadServer });

  await page.fill(field('undtLogin'), 'admin');
  await page.click(field('undtpass'));  // read-only until the user comes to it
  await page.fill(field('undtpass'), password);
  record('sign-in to the home screen', await timed(page, 'sign-in', async () => {
    await page.press(field('undtpass'), 'Enter');
    await page.locator('[data-name="TMainForm"]').waitFor();
  }));

  const orders = page.locator('[data-name="grdorders"]');
  const rows = orders.locator('.tabulator-row:not(.tabulator-calcs)');
  record('orders open', await timed(page, 'orders open', async () => {
    if (await page.locator('[data-name="UniTreeMenu_left"].dl-micro').count() > 0) {
      await page.click('[data-name="UniSpeedButton1"]');
      await page.waitForFunction(() => !document.documentElement.hasAttribute('data-dl-busy'));
      await arm(page);
    }
    await page.locator('[data-name="UniTreeMenu_left"] .dl-tree-item', { hasText: 'Заказы' }).click();
  }));
  await rows.first().waitFor();

  await page.locator('[data-name="cbbDateRange"] .dl-box-trigger').click();
  await page.locator('[data-name="preset:Год"]').click();
  record('one-year range', await timed(page, 'one-year range',
                                       () => page.locator('[data-name="btnOk"]').click()));
  const pager = orders.locator('.dl-pager-text');
  const pagesOfYear = await pager.innerText();
  if (!/из ([2-9]|\d\d+)/.test(pagesOfYear)) fail(`the year's orders fill no second page: ${pagesOfYear}`);

  for (const [hint, expected] of [['Следующая страница', /^Страница 2 /], ['Предыдущая страница', /^Страница 1 /]]) {
    record('page turn', await timed(page, 'page turn',
                                    () => orders.locator(`.dl-pager-button[title="${hint}"]`).click()));
    if (!expected.test(await pager.innerText())) fail(`the page did not turn: ${await pager.innerText()}`);
  }

  const search = page.locator('[data-name="undtSearch"] input');
  const address = rows.first().locator('.tabulator-cell[tabulator-field="c3"]');
  const text = (await address.innerText()).trim().slice(0, 5);
  record('search (after the pause)',
         await timed(page, 'search', () => search.fill(text), { fromRequest: true }));
  if (await pager.innerText() === pagesOfYear) fail(`the search for "${text}" found what was there before`);
  await search.fill('');
  await page.waitForFunction(() => !document.documentElement.hasAttribute('data-dl-busy'));

  record('order editor', await timed(page, 'order editor', async () => {
    await page.locator('[data-name="btn:Новый заказ"]').click();
    await page.locator('[data-name="frmedtorder"] .dl-window').waitFor();
  }));
  await page.keyboard.press('Escape');
  await page.locator('[data-name="frmedtorder"] .dl-window').waitFor({ state: 'detached' });

  const downloadStarted = Date.now();
  await page.locator('[data-name="btn:Скачать в Excel"]').click();
  await page.locator('.dl-dialog').waitFor();
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Enter')]);
  if (await download.failure()) fail('the orders workbook did not arrive');
  // The download is not a request the page's resource timing sees: its server time is not
  // known, and the step has no target.
  record('orders workbook', { total: Date.now() - downloadStarted, server: null });

  const clients = page.locator('[data-name="undbgrdClients"]');
  record('clients open', await timed(page, 'clients open', () =>
    page.locator('[data-name="UniTreeMenu_left"] .dl-tree-item', { hasText: 'Клиенты' }).click()));
  await clients.locator('.tabulator-row').nth(1).waitFor();
  await clients.locator('.tabulator-row').first().click();
  await page.waitForFunction(() => !document.documentElement.hasAttribute('data-dl-busy'));
  for (const key of ['ArrowDown', 'ArrowUp']) {
    record('cursor move', await timed(page, 'cursor move', () => page.keyboard.press(key)));
  }
  await page.close();
}

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--disable-background-networking'],
});
const first = {};
try {
  for (let i = 0; i <= rounds; i += 1) {
    if (i === 1) samples.clear();  // the first round warms up
    profiling = profileStep !== '' && i === rounds;
    await round(browser, first);
  }
} finally {
  await browser.close();
}

console.log(`${rounds} rounds after a warm-up, medians in ms (browser = step - server)`);
console.log('step                          total   server  browser  target');
const limits = { 'page turn': 50, 'cursor move': 50 };
let misses = 0;
for (const [name, figures] of samples) {
  const total = median(figures.map((f) => f.total));
  const measured = figures.every((f) => f.server !== null);
  const server = measured ? median(figures.map((f) => f.server)) : null;
  const browserShare = measured ? median(figures.map((f) => f.total - f.server)) : null;
  const limit = limits[name] ?? 100;
  const timedStep = measured && figures.some((f) => f.server > 0);
  const verdict = timedStep ? (browserShare <= limit ? `≤${limit} ok` : `>${limit} MISS`) : '-';
  if (timedStep && browserShare > limit) misses += 1;
  const shown = (figure, width) => (figure === null ? '-' : figure.toFixed(1)).padStart(width);
  console.log(`${name.padEnd(28)} ${shown(total, 7)} ${shown(server, 8)} `
              + `${shown(browserShare, 8)}  ${verdict}`);
}
console.log(`first visit ${(first.visit / 1024).toFixed(0)} KB (target < 500), `
            + `reload ${(first.reload / 1024).toFixed(0)} KB (the page itself)`);
console.log(misses ? `${misses} step(s) over the browser's target` : 'every step within target');
