// The driver's page names payment types by number as the server does (dataview/payment_types.h):
// a type added or renamed on one side only fails here.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

const read = (path) => readFileSync(new URL(`../../../${path}`, import.meta.url), 'utf8');

test('the driver page lists the payment types of the server, in the order of their numbers',
     () => {
  // Read as text: the page's modules need a page to load.
  const page = read('files/driver/view.js').match(/export const PAYMENTS = \[([^\]]*)\]/);
  assert.ok(page, 'files/driver/view.js exports PAYMENTS');
  const names = [...page[1].matchAll(/'([^']*)'/g)].map((m) => m[1]);
  const server = [...read('dataview/payment_types.h').matchAll(/PaymentType\{(\d+), "([^"]*)"\}/g)]
    .map(([, code, name]) => ({ code: Number(code), name }));
  assert.ok(server.length > 0, 'dataview/payment_types.h lists the payment types');
  assert.deepEqual(names.map((name, i) => ({ code: i + 1, name })), server);
});
