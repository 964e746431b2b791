// The event channel without a browser: a request that does not get through is sent again,
// unchanged, until it does; the page says how its session ended when it did not end it itself.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { Connection, endAddress } from '../../../web/client/connection.js';
import { endTexts } from '../../../web/client/session_end.js';

// A server reached through `replies`: each is a function of the request body giving a
// Response, or throwing as fetch does when there is no network.
function channel(replies, options = {}) {
  const sent = [];
  const applied = [];
  const notices = [];
  const connection = new Connection({
    path: '/dropline',
    token: 't',
    onOps: (ops) => applied.push(...ops),
    status: { show: (title, detail) => notices.push([title, detail]), hide: () => notices.push(null) },
    timing: { RETRY_FIRST_MS: 1, RETRY_MAX_MS: 4 },
    fetch: async (url, init) => {
      sent.push(JSON.parse(init.body));
      if (sent.length > 200) connection.stop();  // a channel that never gives up fails, not hangs
      const reply = replies[Math.min(sent.length, replies.length) - 1];
      return reply(JSON.parse(init.body));
    },
    ...options,
  });
  return { connection, sent, applied, notices };
}

const offline = () => { throw new TypeError('Failed to fetch'); };
const ndjson = (status, ...batches) => () =>
  new Response(batches.map((ops) => `${JSON.stringify({ ops })}\n`).join(''), { status });

test('a request that fails is sent again with the same number and its reply applied once',
     { timeout: 5000 }, async () => {
  const { connection, sent, applied, notices } =
    channel([offline, offline, ndjson(200, [{ op: 'toast', text: 'сохранено' }])]);
  connection.setValue('c7', 'Иванов');
  connection.send('c9', 'click');
  await connection.flush();
  assert.equal(sent.length, 3);
  assert.deepEqual(sent[1], sent[0]);
  assert.deepEqual(sent[2], sent[0]);
  assert.equal(sent[0].seq, 1);
  assert.deepEqual(sent[0].events.map((e) => [e.target, e.name]), [['c7', 'value'], ['c9', 'click']]);
  assert.deepEqual(applied, [{ op: 'toast', text: 'сохранено' }]);
  assert.deepEqual(notices, [['Connection Error', 'Retrying...'], ['Connection Error', 'Retrying...'],
                             null]);
});

test('a page out of reach for longer than its session is kept says the session has ended',
     { timeout: 5000 }, async () => {
  const { connection, applied } = channel([offline], { pageTimeoutMs: 20 });
  connection.send('c9', 'click');
  await connection.flush();
  assert.equal(connection.ended, true);
  assert.deepEqual(applied, [{ op: 'end', reason: 'lost' }]);
  connection.send('c9', 'click');  // nothing more is sent for an ended session
  assert.equal(connection.queue.length, 0);
});

test('the network coming back ends the pause before the next try', { timeout: 5000 }, async () => {
  const { connection, sent } = channel([offline, ndjson(200, [])], {
    timing: { RETRY_FIRST_MS: 60000, RETRY_MAX_MS: 60000 },
  });
  connection.send('c9', 'click');
  const flushed = connection.flush();
  await new Promise((resolve) => setTimeout(resolve, 10));
  assert.equal(sent.length, 1);
  connection.retryNow();
  await flushed;
  assert.equal(sent.length, 2);
});

test('a session the server no longer knows ends with its reason', { timeout: 5000 }, async () => {
  const { connection, applied } = channel([ndjson(410, [{ op: 'end', reason: 'expired' }])]);
  connection.send('c9', 'click');
  await connection.flush();
  assert.equal(connection.ended, true);
  assert.deepEqual(applied, [{ op: 'end', reason: 'expired' }]);
});

test('an end says what happened and only "Выход" says work is over', () => {
  const cases = [
    [{ op: 'end' }, 'Сеанс завершён', 'Работа с системой завершена.'],
    [{ op: 'end', reason: 'expired' }, 'Сеанс завершён: сервер перезапущен или сеанс истёк',
     'Чтобы продолжить работу, войдите снова.'],
    [{ op: 'end', reason: 'lost' }, 'Сеанс завершён: нет связи с сервером',
     'Чтобы продолжить работу, войдите снова.'],
    [{ op: 'end', reason: 'left' }, 'Сеанс завершён: страница была закрыта',
     'Чтобы продолжить работу, войдите снова.'],
    [{ op: 'end', message: 'Внутренняя ошибка сервера' }, 'Ошибка', 'Внутренняя ошибка сервера'],
    [{ op: 'end', reason: 'unheard-of' }, 'Сеанс завершён', 'Работа с системой завершена.'],
  ];
  for (const [op, title, message] of cases) {
    assert.deepEqual(endTexts(op), { title, message }, JSON.stringify(op));
  }
});

test("a closing page's beacon names its session's instance for the proxy", () => {
  const cases = [
    ['0123456789abcdef0123456789abcdef', '/dropline/end'],
    ['a1-0123456789abcdef0123456789abcdef', '/dropline/end?instance=a1'],
    ['Office22-0123', '/dropline/end?instance=Office22'],
    ['toolongtag-0123', '/dropline/end'],
  ];
  for (const [token, address] of cases) assert.equal(endAddress('/dropline', token), address, token);
});
