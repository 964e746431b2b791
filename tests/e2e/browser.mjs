// Starts headless Debian Chromium through playwright-core with a fresh profile.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

export const url = process.env.DROPLINE_URL;
export const adminPassword = process.env.DROPLINE_ADMIN_PASSWORD;
const shots = process.env.DROPLINE_SHOTS ?? 'test-results';

// `options` override the context's (a phone: viewport, hasTouch, isMobile).
export async function openBrowser(options = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'dropline-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1280, height: 800 },
    ...options,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const downloads = join(profile, 'downloads');  // removed with the profile
  mkdirSync(downloads);
  return {
    context,
    downloads,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export async function screenshot(page, name) {
  mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: join(shots, `${name}.png`), animations: 'disabled' });
}

// Runs `start` (a click that starts a download) and saves the file the browser receives in
// `folder`. Returns the download's suggested name, its saved path and its failure (null).
export async function saveDownload(page, start, folder) {
  const [received] = await Promise.all([page.waitForEvent('download'), start()]);
  const name = received.suggestedFilename();
  const path = join(folder, name);
  await received.saveAs(path);
  return { name, path, failure: await received.failure() };
}

// Every sheet of a workbook: its name and its rows of cell values, read with Debian's
// python3-xlrd (whatever python3 comes first on the PATH).
export function readWorkbook(path) {
  const script = [
    'import json, sys, xlrd',
    'book = xlrd.open_workbook(sys.argv[1])',
    'print(json.dumps([{"name": s.name, "rows": [s.row_values(r) for r in range(s.nrows)]}',
    '                  for s in book.sheets()]))',
  ].join('\n');
  return JSON.parse(execFileSync('/usr/bin/python3', ['-c', script, path], { encoding: 'utf8' }));
}

export const field = (name) => `[data-name="${name}"] input`;

// Waits until the page has sent everything the user did and drawn the replies: no request
// running, none about to be sent, no pause in typing waiting to be reported.
export async function idle(page) {
  await page.waitForFunction(() => !document.documentElement.hasAttribute('data-dl-busy'));
}

// Opens the application and waits for the login form.
export async function openLogin(context) {
  const page = await context.newPage();
  await page.goto(url);
  await page.locator(field('undtLogin')).waitFor();
  return page;
}

// The day `offset` days from `day`, a date the page shows (dd.MM.yyyy, dd/MM/yyyy), written
// with `separator`. Tests take "today" from what the server put on the page, never from the
// browser's clock, so that a run across midnight compares like with like.
export function shiftDay(day, offset, separator = '.') {
  const digits = day.replace(/\D/g, '');
  const date = new Date(Number(digits.slice(4, 8)), Number(digits.slice(2, 4)) - 1,
                        Number(digits.slice(0, 2)) + offset);
  const pad = (n) => String(n).padStart(2, '0');
  return [pad(date.getDate()), pad(date.getMonth() + 1), date.getFullYear()].join(separator);
}

// Switches the menu between its narrow and its wide form and waits until its width has
// stopped changing (a click during the animation can miss its item).
export async function toggleMenu(page) {
  await page.click('[data-name="UniSpeedButton1"]');
  await idle(page);  // the server's reply switches the form
  await page.waitForFunction(() =>
    document.querySelector('[data-name="UniTreeMenu_left"]').getAnimations().length === 0);
}

// Opens the menu item with `caption`, widening the menu first when it shows icons only.
export async function openMenuItem(page, caption) {
  if (await page.locator('[data-name="UniTreeMenu_left"].dl-micro').count() > 0) {
    await toggleMenu(page);
  }
  await page.locator('[data-name="UniTreeMenu_left"] .dl-tree-item', { hasText: caption }).click();
}

// Signs the administrator in on a new page and opens the menu item with `caption`.
export async function openModule(context, caption) {
  const page = await openLogin(context);
  await signIn(page, 'admin', adminPassword);
  await page.locator('[data-name="TMainForm"]').waitFor();
  await openMenuItem(page, caption);
  return page;
}

export async function signIn(page, login, password) {
  await page.fill(field('undtLogin'), login);
  await page.click(field('undtpass'));
  await page.fill(field('undtpass'), password);
  await page.press(field('undtpass'), 'Enter');
}

// How many lines of the server's log name `text`.
export function logCount(text) {
  const log = readFileSync(process.env.DROPLINE_SERVER_LOG, 'utf8');
  return log.split('\n').filter((line) => line.includes(text)).length;
}

// Waits until the server's log has `count` lines naming `text` (something the server does on
// its own time, such as ending the sessions of silent pages).
export async function waitForLog(text, count) {
  while (logCount(text) < count) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
