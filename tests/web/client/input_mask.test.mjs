// The phone mask shapes typed digits, whatever else was typed with them.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { applyMask } from '../../../web/client/controls/input_mask.js';

test('masked texts', () => {
  const mask = '+(99)-999-99-99';
  const cases = [
    ['', ''],
    ['abc', ''],
    ['7', '+(7'],
    ['79', '+(79'],
    ['791', '+(79)-1'],
    ['791234567', '+(79)-123-45-67'],
    ['+(79)-123-45-67', '+(79)-123-45-67'],   // already shaped
    ['79 123 45 67 89', '+(79)-123-45-67'],   // digits beyond the mask are dropped
    ['+(79)-12', '+(79)-12'],                 // a separator deleted at the end stays deleted
  ];
  for (const [typed, expected] of cases) {
    assert.equal(applyMask(mask, typed), expected, JSON.stringify(typed));
  }
});
