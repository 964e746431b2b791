// Number texts of the number boxes, without a browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { formatNumber, parseNumber } from '../../../web/client/controls/number_text.js';

test('formats with the decimal separator, digit groups and fixed decimals', () => {
  const grouped = { decimalSeparator: ',', thousandSeparator: ' ' };
  const cases = [
    [15000, grouped, '15 000'],
    [1234567.5, grouped, '1 234 567,5'],
    [-1234.5, { ...grouped, decimals: 2 }, '-1 234,50'],
    [-0.001, { decimals: 2 }, '0,00'],
    [150, {}, '150'],
    [null, grouped, ''],
  ];
  for (const [value, options, text] of cases) assert.equal(formatNumber(value, options), text);
});

test('reads typed numbers with either separator and refuses anything else', () => {
  assert.equal(parseNumber('1 234,5'), 1234.5);
  assert.equal(parseNumber('3.25'), 3.25);
  assert.equal(parseNumber('  '), null);
  assert.equal(parseNumber('12a'), undefined);
  assert.equal(parseNumber('2,5', { allowDecimals: false }), undefined);
  assert.equal(parseNumber('-7', { allowDecimals: false }), -7);
});
