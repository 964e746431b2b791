// The grid renderer on its own, in the page the application serves (so with its libraries):
// a grid described as the server describes it, with a view that records what it would send.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { openBrowser, openLogin, screenshot } from './browser.mjs';

let browser;
before(async () => { browser = await openBrowser(); });
after(async () => { await browser?.close(); });

// Draws a datagrid node with `props` into a fixed box and keeps the events it sends in
// window.sent; window.updateGrid(changed) changes properties as an update from the server does.
// `early`: properties changed once the table is being made, before it is built.
async function mountGrid(page, props, early = null) {
  await page.evaluate(async ([gridProps, earlyChange]) => {
    const assets = document.querySelector('script[type="module"]').src.replace(/main\.js$/, '');
    const { datagrid } = await import(`${assets}controls/data_grid.js`);
    window.sent = [];
    const view = {
      send: (id, name, params) => window.sent.push({ id, name, params }),
      element: () => null,
    };
    const node = { id: 'g1', type: 'datagrid', props: gridProps, children: [] };
    const el = datagrid.create(node, view);
    el.dataset.name = 'testgrid';
    Object.assign(el.style, { position: 'fixed', left: '0', top: '0', width: '600px',
                              height: '300px', zIndex: 1000, background: '#fff' });
    document.body.append(el);
    const entry = { el, node };
    datagrid.placed(entry, view);
    window.updateGrid = (changed) => {
      Object.assign(node.props, changed);
      datagrid.update(entry, changed, view);
    };
    if (earlyChange) {
      await new Promise((resolve) => queueMicrotask(resolve));  // after the grid's own
      window.updateGrid(earlyChange);
    }
  }, [props, early]);
}

const rows = (names) => names.map((name, index) => ({ _row: index + 10, c0: name }));

test('action columns draw their icons with hints and report the button and row', async () => {
  const page = await openLogin(browser.context);
  await mountGrid(page, {
    columns: [
      { key: 0, field: 'NAME', title: 'ИМЯ', visible: true, sortable: true, actions: [] },
      { key: 1, field: '', title: ' ', width: 80, visible: true, sortable: false,
        actions: [{ id: 7, icon: 'fa fa-edit', hint: 'Изменить' },
                  { id: 8, icon: 'fa fa-trash', hint: 'Удалить' }] },
    ],
    page: { index: 0, count: 1, total: 2, rows: rows(['Анна', 'Борис']) },
    cursor: 10,
  });
  const grid = page.locator('[data-name="testgrid"]');
  const second = grid.locator('.tabulator-row').nth(1);
  await second.waitFor();
  const trash = second.locator('.fa-trash');
  assert.equal(await trash.getAttribute('title'), 'Удалить');
  assert.equal(await second.locator('.fa-edit').getAttribute('title'), 'Изменить');
  // An icon draws a glyph (the icon font is served).
  const glyph = await trash.evaluate((el) => getComputedStyle(el, '::before').content);
  assert.notEqual(glyph, 'none');
  await screenshot(page, 'grid-actions');

  await trash.click();
  const sent = await page.evaluate(() => window.sent);
  assert.deepEqual(sent, [{ id: 'g1', name: 'action', params: { button: 8, row: 11 } }],
                   'the press reports only the action, with the row the server knows');
  await page.close();
});

test('arrow keys move the cursor across the page edge; the search text is marked when drawn',
     async () => {
  const page = await openLogin(browser.context);
  await mountGrid(page, {
    columns: [{ key: 0, field: 'NAME', title: 'ИМЯ', visible: true, sortable: true, actions: [] }],
    page: { index: 0, count: 2, total: 4, rows: [{ _row: 0, c0: 'Ёлкин' }, { _row: 1, c0: 'Белов' }] },
    cursor: 0,
    highlight: 'ел',
  });
  const grid = page.locator('[data-name="testgrid"]');
  await grid.locator('mark').first().waitFor();
  assert.deepEqual(await grid.locator('mark').allInnerTexts(), ['Ёл', 'ел'], 'е and ё alike');
  await grid.focus();
  await page.keyboard.press('ArrowUp');  // on the first row of all: nothing to go to
  await page.keyboard.press('ArrowDown');
  assert.equal(await grid.locator('.tabulator-row.dl-cursor').innerText(), 'Белов');
  await page.keyboard.press('ArrowDown');  // past the page: the server sends the row's page
  const sent = await page.evaluate(() => window.sent.map((e) => [e.name, e.params.row]));
  assert.deepEqual(sent, [['select', 1], ['select', 2]]);
  await page.close();
});

test('a tooltip shows stored text as text, never as markup', async () => {
  const page = await openLogin(browser.context);
  const planted = '<a id="planted" href="https://example.invalid/">Войти</a>' +
    '<form id="plantedForm"><input name="password"></form> 😀';
  await mountGrid(page, {
    columns: [{ key: 0, field: 'ADDR', title: 'АДРЕС', visible: true, sortable: false,
                tooltip: true, actions: [] }],
    page: { index: 0, count: 1, total: 1, rows: rows([planted]) },
    cursor: 10,
  });
  const cell = page.locator('[data-name="testgrid"] .tabulator-cell').first();
  await cell.waitFor();
  await cell.hover();
  const tooltip = page.locator('.tabulator-tooltip');
  await tooltip.waitFor();
  assert.equal(await tooltip.textContent(), planted);
  assert.equal(await page.locator('#planted, #plantedForm').count(), 0);
  await page.close();
});

test('later pages replace the rows of the same table; a column the user cannot show stays out '
     + 'of the table and keeps its place in the layout sent back', async () => {
  const page = await openLogin(browser.context);
  const column = (key, title, visible, hideable) =>
    ({ key, field: `F${key}`, title, visible, hideable, sortable: false, actions: [] });
  const pageOf = (index, names) => ({ index, count: 3, total: 6,
    rows: names.map((name, at) => ({ _row: index * 2 + at, c0: 7, c1: name, c2: 'Тула' })) });
  await mountGrid(page, {
    columns: [column(0, 'ИД', false, false), column(1, 'ИМЯ', true, true),
              column(2, 'ГОРОД', false, true)],
    page: pageOf(0, ['Анна', 'Борис']),
    cursor: 0,
  });
  const grid = page.locator('[data-name="testgrid"]');
  const names = () => grid.locator('.tabulator-row .tabulator-cell[tabulator-field="c1"]')
    .allInnerTexts();
  await grid.locator('.tabulator-row').first().waitFor();
  assert.equal(await grid.locator('[tabulator-field="c0"]').count(), 0, 'no column for the ID');

  await page.evaluate(() => {
    window.header = document.querySelector('[data-name="testgrid"] .tabulator-header');
  });
  await page.evaluate((next) => window.updateGrid({ page: next, cursor: 2 }),
                      pageOf(1, ['Вера', 'Глеб']));
  await grid.locator('.tabulator-row', { hasText: 'Вера' }).waitFor();
  assert.deepEqual(await names(), ['Вера', 'Глеб']);
  assert.ok(await page.evaluate(() =>
    document.querySelector('[data-name="testgrid"] .tabulator-header') === window.header),
  'the header and its columns stay');

  // Showing the hidden city column from the column menu sends every key, the ID's in its place.
  await grid.locator('.tabulator-col[tabulator-field="c1"] .tabulator-header-popup-button').click();
  await page.locator('.tabulator-menu-item', { hasText: 'ГОРОД' }).click();
  const layout = await page.evaluate(() => window.sent.find((e) => e.name === 'columns')?.params);
  assert.deepEqual(layout, { order: [0, 1, 2], hidden: [0] });
  await page.close();
});

test('a page sent while the table is being made is the one it shows; search marks go with '
     + 'their text', async () => {
  const page = await openLogin(browser.context);
  const one = (name) => ({ index: 0, count: 1, total: 1, rows: [{ _row: 0, c0: name }] });
  await mountGrid(page, {
    columns: [{ key: 0, field: 'NAME', title: 'ИМЯ', visible: true, sortable: false,
                actions: [] }],
    page: one('Смирнов'),
    cursor: 0,
  }, { page: one('Белов'), highlight: 'ел' });
  const grid = page.locator('[data-name="testgrid"]');
  await grid.locator('mark').first().waitFor();
  assert.deepEqual(await grid.locator('.tabulator-row').allInnerTexts(), ['Белов']);
  await page.evaluate(() => window.updateGrid({ highlight: '' }));
  assert.equal(await grid.locator('mark').count(), 0);
  await page.close();
});
