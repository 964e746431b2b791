// The event channel to the server: batches of events with sequence numbers, one request
// at a time, replies read as a stream of NDJSON batches applied as they arrive. A lost
// connection shows "Connection Error" / "Retrying..." (or, while the browser is offline,
// that there is no connection) and resends the same request with a growing pause, at once
// when the network returns; the server answers a repeated sequence number from its last
// reply, and batches already applied are skipped, so no event is lost or applied twice. A
// signed-in session outlives long gaps on the server; once the server has been out of reach
// for longer than it keeps a silent page's session, the page says the session has ended.
import {
  BUSY_ATTRIBUTE, EVENT, HTTP, KEY, OP, PAGE_END_REASON, SESSION_TARGET, TEXT, TIMING,
} from './constants.js';

export class Connection {
  constructor({ path, token, onOps, status, heartbeatMs, pageTimeoutMs, timing, fetch }) {
    this.path = path;
    this.token = token;
    this.onOps = onOps;
    this.status = status;   // {show(title, detail), hide()}
    this.seq = 0;
    this.queue = [];
    this.values = new Map(); // edits typed since the last request: id → value
    this.busy = false;
    this.waits = 0;          // timers that will send something (a pause in typing)
    this.ended = false;
    this.replaces = null;
    this.heartbeatMs = heartbeatMs || TIMING.HEARTBEAT_MS;
    this.pageTimeoutMs = pageTimeoutMs || TIMING.PAGE_TIMEOUT_MS;
    this.timing = { ...TIMING, ...timing };
    this.fetch = fetch ?? ((...args) => globalThis.fetch(...args));
    this.inFlight = null;    // aborts the running request
    this.wake = null;        // ends the pause before the next try
  }

  // Starts the session (the first request runs its first screen).
  start(previousToken) {
    if (previousToken && previousToken !== this.token) this.replaces = previousToken;
    this.flushSoon(true);
    this.heartbeat = setInterval(() => {
      if (!this.busy && this.queue.length === 0) this.send(SESSION_TARGET, EVENT.HEARTBEAT);
    }, this.heartbeatMs);
  }

  // Records the current text of an edit; sent ahead of the next events.
  setValue(id, value) {
    this.values.set(id, value);
  }

  // Sends the recorded value of an edit now (the user left it or pressed Enter), unless it
  // already went with an earlier request.
  commitValue(id) {
    if (this.values.has(id)) this.flushSoon(true);
  }

  // Runs `action` after `ms` unless cancelled; the page counts as busy meanwhile. Returns the
  // cancel function.
  later(action, ms) {
    this.waits++;
    this.markBusy();
    let done = false;
    const finish = () => {
      if (done) return false;
      done = true;
      this.waits--;
      this.markBusy();
      return true;
    };
    const timer = setTimeout(() => { if (finish()) action(); }, ms);
    return () => {
      clearTimeout(timer);
      finish();
    };
  }

  // While a request runs, is about to be sent or waits for a pause in typing, the page's root
  // element carries data-dl-busy: browser tests wait for it to go instead of sleeping.
  markBusy() {
    const busy = this.busy || this.scheduled || this.waits > 0 || this.queue.length > 0;
    globalThis.document?.documentElement.toggleAttribute(BUSY_ATTRIBUTE, busy);
  }

  send(target, name, params = {}) {
    if (this.ended) return;
    this.queue.push({ [KEY.TARGET]: target, [KEY.NAME]: name, [KEY.PARAMS]: params });
    this.flushSoon(false);
  }

  flushSoon(force) {
    if (force) this.forced = true;
    if (!this.scheduled) {
      this.scheduled = true;
      this.markBusy();
      queueMicrotask(() => {
        this.scheduled = false;
        this.flush();
        this.markBusy();
      });
    }
  }

  async flush() {
    if (this.busy || this.ended) return;
    if (this.queue.length === 0 && !this.forced) return;
    this.forced = false;
    const events = [];
    for (const [id, value] of this.values) {
      events.push({ [KEY.TARGET]: id, [KEY.NAME]: EVENT.VALUE, [KEY.PARAMS]: { value } });
    }
    this.values.clear();
    events.push(...this.queue);
    this.queue = [];
    const body = { [KEY.SEQ]: ++this.seq, [KEY.EVENTS]: events };
    if (this.replaces) {
      body[KEY.REPLACES] = this.replaces;
      this.replaces = null;
    }
    this.busy = true;
    this.markBusy();
    try {
      await this.post(JSON.stringify(body));
    } finally {
      this.busy = false;
      this.markBusy();
    }
    if (this.queue.length > 0 || this.forced) this.flush();
  }

  async post(body) {
    let applied = 0;   // batches of this request already applied
    let delay = this.timing.RETRY_FIRST_MS;
    let failingSince = null;
    for (;;) {
      if (this.ended) return;
      const aborter = new AbortController();
      this.inFlight = aborter;
      try {
        const response = await this.fetch(this.path + HTTP.API, {
          method: 'POST',
          credentials: 'same-origin',
          headers: { 'Content-Type': 'application/json', [HTTP.SESSION_HEADER]: this.token },
          body,
          signal: aborter.signal,
        });
        if (response.status >= 500) throw new Error(`HTTP ${response.status}`);
        let index = 0;
        await readLines(response, (line) => {
          if (index++ < applied) return;
          applied++;
          const batch = JSON.parse(line);
          if (batch[KEY.OPS].some((op) => op[KEY.OP] === OP.END)) this.stop();
          this.onOps(batch[KEY.OPS]);
        });
        this.status.hide();
        return;
      } catch (error) {
        if (this.ended) return;
        failingSince ??= Date.now();
        if (Date.now() - failingSince > this.pageTimeoutMs) {
          this.endHere(PAGE_END_REASON.LOST);
          return;
        }
        if (globalThis.navigator?.onLine === false) this.status.show(TEXT.OFFLINE, '');
        else this.status.show(TEXT.CONNECTION_ERROR, TEXT.RETRYING);
        await this.pause(delay);
        delay = Math.min(delay * 2, this.timing.RETRY_MAX_MS);
      } finally {
        this.inFlight = null;
      }
    }
  }

  // Waits `ms` before the next try, or until retryNow().
  pause(ms) {
    return new Promise((resolve) => {
      const timer = setTimeout(() => this.wake(), ms);
      this.wake = () => {
        clearTimeout(timer);
        this.wake = null;
        resolve();
      };
    });
  }

  // The network is back: try again now rather than at the end of the pause.
  retryNow() {
    this.wake?.();
  }

  // The network is gone: a reply still awaited will not come; the request is sent again.
  abandonRequest() {
    this.inFlight?.abort();
  }

  // Ends the session from the page's side, for a reason the server cannot tell it.
  endHere(reason) {
    if (this.ended) return;
    this.stop();
    this.status.hide();
    this.onOps([{ [KEY.OP]: OP.END, [KEY.REASON]: reason }]);
  }

  stop() {
    this.ended = true;
    clearInterval(this.heartbeat);
    this.wake?.();
  }
}

// Where a closing page's beacon goes. A beacon cannot carry the session header; when several
// instances serve behind one proxy, the token starts with its instance's tag ("a1-…"), and the
// address names that instance so that the proxy takes the beacon where the session lives.
export function endAddress(path, token) {
  const tag = /^([0-9A-Za-z]{1,8})-/.exec(token)?.[1];
  return path + HTTP.END + (tag ? `?instance=${tag}` : '');
}

// Calls `onLine` for each complete line of a streamed response body.
export async function readLines(response, onLine) {
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  let buffer = '';
  for (;;) {
    const { value, done } = await reader.read();
    if (done) break;
    buffer += decoder.decode(value, { stream: true });
    let newline;
    while ((newline = buffer.indexOf('\n')) >= 0) {
      const line = buffer.slice(0, newline);
      buffer = buffer.slice(newline + 1);
      if (line.trim()) onLine(line);
    }
  }
  buffer += decoder.decode();
  if (buffer.trim()) onLine(buffer);
}
