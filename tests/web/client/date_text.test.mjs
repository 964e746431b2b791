// Typed dates are read strictly: a date that does not exist is refused, never rolled over.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { formatIsoDate, parseDateText } from '../../../web/client/controls/date_text.js';

test('typed date texts', () => {
  const cases = [
    ['14.12.2026', '2026-12-14'],
    [' 1.2.2026 ', '2026-02-01'],
    ['29/02/2024', '2024-02-29'],  // a leap day
    ['31-12-2026', '2026-12-31'],
    ['14122026', '2026-12-14'],    // digits only: day, month, year
    ['', null],
    ['   ', null],
    ['31.02.2026', undefined],     // no such day
    ['29.02.2026', undefined],
    ['31.04.2026', undefined],
    ['00.01.2026', undefined],
    ['14.13.2026', undefined],
    ['14.12.26', undefined],       // the year is written out
    ['1412202', undefined],
    ['14.12.2026 10:00', undefined],
    ['сегодня', undefined],
  ];
  for (const [text, expected] of cases) {
    assert.equal(parseDateText(text), expected, JSON.stringify(text));
  }
});

test('dates are shown with the box format', () => {
  assert.equal(formatIsoDate('2026-03-07'), '07.03.2026');
  assert.equal(formatIsoDate('2026-03-07 10:00:00', 'yyyy/MM/dd'), '2026/03/07');
  assert.equal(formatIsoDate(null), '');
});
