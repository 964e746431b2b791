// The browser's wire names (constants.js) and the server's (web/wire.h) are the same names
// with the same values: a name added, renamed or changed on one side only fails here.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import { END_REASON, EVENT, KEY, OP, PROP, SESSION_TARGET, TYPE } from '../../../web/client/constants.js';

const header = readFileSync(new URL('../../../web/wire.h', import.meta.url), 'utf8');

// "DblClick" → "DBL_CLICK".
const upperSnake = (name) => name.replace(/([a-z0-9])([A-Z])/g, '$1_$2').toUpperCase();

// The constants of `namespace <name> { ... }` as {UPPER_NAME: value}.
function namesOf(namespace) {
  const block = header.match(new RegExp(`namespace ${namespace} \\{([\\s\\S]*?)\\}`));
  assert.ok(block, `web/wire.h has namespace ${namespace}`);
  const names = {};
  for (const [, name, value] of block[1].matchAll(/std::string_view (\w+) = "([^"]*)";/g)) {
    names[upperSnake(name)] = value;
  }
  return names;
}

test('operations, keys, events, control types and properties are named alike on both sides',
     () => {
  for (const [namespace, client] of [['op', OP], ['key', KEY], ['event', EVENT],
                                     ['endReason', END_REASON], ['type', TYPE],
                                     ['prop', PROP]]) {
    assert.deepEqual(namesOf(namespace), { ...client }, namespace);
  }
  assert.match(header, new RegExp(`SessionTarget = "${SESSION_TARGET}";`));
});

test('every control type has its renderer, and every renderer a type', () => {
  // Read as text: the renderers' modules need a page to load.
  const index = readFileSync(new URL('../../../web/client/controls/index.js', import.meta.url),
                             'utf8');
  const registered = [...index.matchAll(/\[TYPE\.(\w+)\]: \w+,/g)].map((m) => m[1]);
  assert.deepEqual(registered.sort(), Object.keys(TYPE).sort());
});
