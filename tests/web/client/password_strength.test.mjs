// The strength meter's score and verdict for a table of passwords.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import {
  passwordScore, passwordVerdict, VERDICTS,
} from '../../../web/client/controls/password_strength.js';

test('password scores', () => {
  const cases = [
    ['', 0],
    ['abc', 14],                    // 2 × (3 + 3 + 1)
    ['abcd', 18],                   // 4 characters still count twice
    ['abcde', 24],                  // 5–7: +6
    ['abcdefgh', 42],               // 8–15: +12
    ['abcdefghijklmnop', 70],       // 16 and more: +18
    ['ABC', 22],                    // upper case: +5
    ['абвгд', 22],                  // only Latin letters count as letters
    ['ab1', 24],                    // a digit: +5
    ['a123', 38],                   // three digits: +5 more
    ['ab!', 24],                    // a special character: +5
    ['a,!', 34],                    // the comma is one too, and two of them: +5 more
    ['a.-', 14],                    // a dot or a dash is not
    ['aB', 24],                     // lower and upper: +2
    ['aB1', 42],                    // with a digit: +2 more
    ['aB1!', 60],                   // with a special character: +2 more
    ['aB1!aB1!aB1!aB1!', 100],      // capped at 100
    ['😀😀😀', 12],                 // characters as the user sees them
  ];
  for (const [password, expected] of cases) {
    assert.equal(passwordScore(password), expected, JSON.stringify(password));
  }
});

test('password verdicts', () => {
  const cases = [
    ['', VERDICTS.empty],
    ['aB!', VERDICTS.short],        // below four characters, however mixed
    ['abcd', VERDICTS.bad],
    ['abcdefgh', VERDICTS.good],
    ['aB1!aB1!', VERDICTS.strong],
  ];
  for (const [password, expected] of cases) {
    assert.equal(passwordVerdict(password), expected, JSON.stringify(password));
  }
});
