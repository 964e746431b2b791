// Starts headless Debian Chromium through playwright-core with a fresh profile.
import { mkdtempSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

export const url = process.env.DROPLINE_URL;
export const adminPassword = process.env.DROPLINE_ADMIN_PASSWORD;
const shots = process.env.DROPLINE_SHOTS ?? 'test-results';

export async function openBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'dropline-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1280, height: 800 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  return {
    context,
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
