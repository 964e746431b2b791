// What every screen of the page shares: its fonts are served with their Cyrillic glyphs, and
// the browser's refresh keys are kept from it on any keyboard layout.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { openBrowser, openLogin, screenshot } from './browser.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

test('Ctrl+R and F5 do not reload the page, whatever the keyboard layout', async () => {
  const page = await openLogin(browser.context);
  const keys = [
    { key: 'r', code: 'KeyR', ctrlKey: true },
    { key: 'к', code: 'KeyR', ctrlKey: true },  // Russian layout
    { key: 'К', code: 'KeyR', ctrlKey: true, shiftKey: true },
    { key: 'F5', code: 'F5' },
  ];
  const prevented = await page.evaluate((list) => list.map((init) => {
    const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
    document.body.dispatchEvent(event);
    return event.defaultPrevented;
  }), keys);
  assert.deepEqual(prevented, [true, true, true, true]);
  // Typing "к" without Ctrl is left alone.
  const plain = await page.evaluate(() => {
    const event = new KeyboardEvent('keydown', { key: 'к', code: 'KeyR', bubbles: true,
                                                 cancelable: true });
    document.body.dispatchEvent(event);
    return event.defaultPrevented;
  });
  assert.equal(plain, false);
  await page.close();
});

test('both font families are served with Cyrillic and the login heading fits its line',
     async () => {
  const page = await openLogin(browser.context);
  await page.setViewportSize({ width: 1366, height: 768 });
  const heading = page.locator('[data-name="UniLabel1"]');
  assert.equal(await heading.innerText(), 'Добро пожаловать в систему BrimlowWater v.1.0');
  const loaded = await page.evaluate(async () => {
    const families = ['Roboto', 'Roboto Condensed'];
    await Promise.all(families.flatMap((family) => ['400', '700'].map(
      (weight) => document.fonts.load(`${weight} 16px "${family}"`, 'Добро пожаловать'))));
    // The faces that hold the Cyrillic letters, loaded from our server.
    return families.map((family) => [...document.fonts].some(
      (face) => face.family.replace(/["']/g, '') === family && face.status === 'loaded'
        && /U\+0?400-0?45F/i.test(face.unicodeRange)));
  });
  assert.deepEqual(loaded, [true, true]);
  const fits = await heading.evaluate((el) => el.scrollWidth <= el.clientWidth);
  assert.ok(fits, 'the heading is not clipped');
  await screenshot(page, 'login-fonts');
  await page.close();
});
