// The browser client's operation applier, without a browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { applyOps, Model } from '../../../web/client/applier.js';

function recordingView() {
  const calls = [];
  return {
    calls,
    create: (node) => calls.push(['create', node.id]),
    update: (node, changed) => calls.push(['update', node.id, { ...changed }]),
    remove: (node) => calls.push(['remove', node.id]),
    command: (op) => calls.push(['command', op.op]),
  };
}

test('creates nodes under their parents and merges updates', () => {
  const model = new Model();
  const view = recordingView();
  applyOps(model, [
    { op: 'create', id: 'c1', type: 'form', parent: null, props: { caption: 'A' } },
    { op: 'create', id: 'c2', type: 'label', parent: 'c1', props: { text: 'x' } },
    { op: 'update', id: 'c2', props: { text: 'y', color: '#FFFFFF' } },
  ], view);
  assert.deepEqual(model.get('c1').children, ['c2']);
  assert.deepEqual(model.get('c2').props, { text: 'y', color: '#FFFFFF' });
  assert.deepEqual(view.calls.at(-1), ['update', 'c2', { text: 'y', color: '#FFFFFF' }]);
});

test('removing a node removes its subtree, children first, and unlinks it', () => {
  const model = new Model();
  const view = recordingView();
  applyOps(model, [
    { op: 'create', id: 'c1', type: 'form', parent: null, props: {} },
    { op: 'create', id: 'c2', type: 'pages', parent: 'c1', props: {} },
    { op: 'create', id: 'c3', type: 'tab', parent: 'c2', props: {} },
    { op: 'create', id: 'c4', type: 'frame', parent: 'c3', props: {} },
    { op: 'remove', id: 'c3' },
  ], view);
  assert.equal(model.get('c3'), undefined);
  assert.equal(model.get('c4'), undefined);
  assert.deepEqual(model.get('c2').children, []);
  assert.deepEqual(view.calls.filter((c) => c[0] === 'remove'), [['remove', 'c4'], ['remove', 'c3']]);
});

test('operations on unknown or repeated ids change nothing', () => {
  const model = new Model();
  const view = recordingView();
  applyOps(model, [
    { op: 'update', id: 'c9', props: { text: 'x' } },
    { op: 'remove', id: 'c9' },
    { op: 'create', id: 'c1', type: 'label', parent: null, props: { text: 'a' } },
    { op: 'create', id: 'c1', type: 'label', parent: null, props: { text: 'b' } },
  ], view);
  assert.deepEqual(view.calls, [['create', 'c1']]);
  assert.equal(model.get('c1').props.text, 'a');
});

test('every other operation is a command for the view, in order', () => {
  const model = new Model();
  const view = recordingView();
  applyOps(model, [{ op: 'mask', on: true, text: 'подождите...' }, { op: 'toast' },
                   { op: 'mask', on: false }], view);
  assert.deepEqual(view.calls.map((c) => c[1]), ['mask', 'toast', 'mask']);
});
