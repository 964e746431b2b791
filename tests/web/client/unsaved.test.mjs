// The unsaved input of an editor kept in the tab's storage: offered back only to a later
// session opening the same editor, never to the session that typed it, and gone once the
// editor closed or the offer was answered.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { UnsavedInput, UNSAVED_STORAGE } from '../../../web/client/unsaved.js';

function memoryStorage() {
  const items = new Map();
  return {
    getItem: (key) => (items.has(key) ? items.get(key) : null),
    setItem: (key, value) => items.set(key, String(value)),
    removeItem: (key) => items.delete(key),
  };
}

test('input typed before the session ended is offered to the next session opening the editor', () => {
  const storage = memoryStorage();
  const lost = new UnsavedInput(storage, 'a1-old');
  lost.typed('frmedtorder', 'undbdtADDRESS', 'Лесная, 5');
  lost.typed('frmedtorder', 'undbdtCOMMENT', 'после 18:00');
  lost.typed('frmedtorder', 'undbdtADDRESS', 'Лесная, 7');
  assert.equal(lost.offer('frmedtorder'), null, 'not to the session that typed it');

  const next = new UnsavedInput(storage, 'b2-new');
  assert.equal(next.offer('frmedclient'), null, 'not to another editor');
  assert.deepEqual(next.offer('frmedtorder'),
                   { undbdtADDRESS: 'Лесная, 7', undbdtCOMMENT: 'после 18:00' });
  next.forget();
  assert.equal(next.offer('frmedtorder'), null);
});

test('a closed editor leaves nothing to offer; another session\'s input is kept', () => {
  const storage = memoryStorage();
  const page = new UnsavedInput(storage, 't1');
  page.typed('frmedtorder', 'undbdtADDRESS', 'Лесная, 5');
  page.closed('frmedtorder');
  assert.equal(new UnsavedInput(storage, 't2').offer('frmedtorder'), null);

  page.typed('frmedtorder', 'undbdtADDRESS', 'Лесная, 5');
  const later = new UnsavedInput(storage, 't2');
  later.closed('frmedtorder');  // the new page's own editor: not the kept one
  assert.deepEqual(later.offer('frmedtorder'), { undbdtADDRESS: 'Лесная, 5' });
  // Typing in the new session starts its own record.
  later.typed('frmedtorder', 'undbdtCOMMENT', 'x');
  assert.equal(new UnsavedInput(storage, 't3').offer('frmedtorder').undbdtADDRESS, undefined);
  storage.setItem(UNSAVED_STORAGE, '{broken');
  assert.equal(new UnsavedInput(storage, 't4').offer('frmedtorder'), null);
});
