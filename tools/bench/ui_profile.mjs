// Where the browser's time goes in one step of ui_bench: Chromium's sampling profiler and its
// timeline trace around the step, printed as the functions with the most self time, our
// client's functions with the time of what they called, the main thread's work by kind, and the
// style recalculations and layouts (with the script lines that forced them).
// ui_bench.mjs profiles the step named in DROPLINE_UI_PROFILE (e.g. "page turn") this way.

const TOP = 15;

// The step's span in the trace's clock (microseconds): from the mark ui_bench sets when it arms
// the step to the one it sets when the step has drawn. The profiler's own start and stop fall
// outside it. Without the marks (a page load) the whole trace counts.
function stepSpan(events) {
  const at = (name) => events.filter((e) => e.name === name).map((e) => e.ts);
  const [from, to] = [at('dl-step-start'), at('dl-step-end')];
  if (from.length === 0 || to.length === 0) return { from: -Infinity, to: Infinity };
  return { from: Math.max(...from), to: Math.max(...to) };
}

const within = (span, ts, dur = 0) => ts + dur >= span.from && ts <= span.to;

function sampledTimes(profile, span) {
  const byNode = new Map(profile.nodes.map((node) => [node.id, node]));
  const perNode = new Map();
  let ts = profile.startTime;
  profile.samples.forEach((id, index) => {
    const delta = profile.timeDeltas[index] ?? 0;
    ts += delta;
    if (within(span, ts)) perNode.set(id, (perNode.get(id) ?? 0) + delta / 1000);
  });
  return { perNode, byNode };
}

function nameOf(node) {
  const { functionName, url, lineNumber } = node.callFrame;
  const file = url.split('/').pop();
  return `${functionName || '(anonymous)'} ${file ? `${file}:${lineNumber + 1}` : ''}`;
}

// Self time per function, and total time (with what it called) per function of our own client.
function functionTimes(profile, span) {
  const { perNode, byNode } = sampledTimes(profile, span);
  const parent = new Map();
  for (const node of profile.nodes) {
    for (const child of node.children ?? []) parent.set(child, node.id);
  }
  const self = new Map();
  const total = new Map();
  for (const [id, ms] of perNode) {
    const name = nameOf(byNode.get(id));
    self.set(name, (self.get(name) ?? 0) + ms);
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const node = byNode.get(at);
      const own = node.callFrame.url.includes('/client/') ? nameOf(node) : null;
      if (own && !seen.has(own)) {
        seen.add(own);
        total.set(own, (total.get(own) ?? 0) + ms);
      }
    }
  }
  const sorted = (map) => [...map].sort((a, b) => b[1] - a[1]).slice(0, TOP);
  return { self: sorted(self), total: sorted(total) };
}

// Layout and style events of the trace: count, time, and which script line forced them.
function layoutWork(events, span) {
  const kinds = new Map();
  for (const event of events) {
    if (event.name !== 'Layout' && event.name !== 'UpdateLayoutTree') continue;
    if (!within(span, event.ts, event.dur)) continue;
    const kind = kinds.get(event.name) ?? { count: 0, ms: 0, objects: 0, forcedBy: new Map() };
    kind.count += 1;
    // What each pass went through (laid-out objects, restyled elements): the work, whatever
    // the machine's load.
    kind.objects += event.args?.beginData?.dirtyObjects ?? event.args?.elementCount ?? 0;
    kind.ms += (event.dur ?? 0) / 1000;
    const frame = (event.args?.beginData?.stackTrace ?? event.args?.data?.stackTrace)?.[0];
    if (frame) {
      const file = frame.url.split('/').pop();
      const where = `${frame.functionName || '(anonymous)'} ${file}:${frame.lineNumber}`;
      kind.forcedBy.set(where, (kind.forcedBy.get(where) ?? 0) + 1);
    }
    kinds.set(event.name, kind);
  }
  return kinds;
}

// The time the page's main thread was busy (its tasks), next to the step's wall time (on a
// loaded machine the rest is waiting for a core or for the server), and the kinds of work in
// it (scripts include the layouts they force).
const KINDS = ['FunctionCall', 'EvaluateScript', 'UpdateLayoutTree', 'Layout', 'PrePaint', 'Paint',
               'Layerize', 'ParseHTML', 'ParseAuthorStyleSheet', 'MinorGC', 'MajorGC'];

function mainThreadWork(events, span) {
  const mainThreads = new Set(events
    .filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain')
    .map((e) => `${e.pid}:${e.tid}`));
  const work = new Map([['tasks', 0], ...KINDS.map((kind) => [kind, 0])]);
  for (const e of events) {
    if (!mainThreads.has(`${e.pid}:${e.tid}`) || !within(span, e.ts, e.dur)) continue;
    const kind = e.name.endsWith('::RunTask') ? 'tasks' : e.name;
    if (work.has(kind)) work.set(kind, work.get(kind) + (e.dur ?? 0) / 1000);
  }
  return [...work].filter(([, ms]) => ms > 0).map(([kind, ms]) => `${kind} ${ms.toFixed(1)}`);
}

// Runs `action` (which returns once the step has drawn) under the profiler and the tracer.
export async function profiled(browser, page, name, action) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await browser.startTracing(page, {
    categories: ['devtools.timeline', 'toplevel', 'blink.user_timing',
                 'disabled-by-default-devtools.timeline.stack'],
  });
  await cdp.send('Profiler.start');
  const result = await action();
  const { profile } = await cdp.send('Profiler.stop');
  const trace = JSON.parse((await browser.stopTracing()).toString());
  await cdp.detach();

  const events = trace.traceEvents ?? trace;
  const span = stepSpan(events);
  const spanMs = (span.to - span.from) / 1000;
  const length = Number.isFinite(spanMs) ? spanMs.toFixed(1) : '?';
  console.log(`\nprofile of "${name}" (${length} ms): functions by self time (ms)`);
  const times = functionTimes(profile, span);
  for (const [fn, ms] of times.self) console.log(`${ms.toFixed(1).padStart(8)}  ${fn}`);
  console.log('our client\'s functions by total time (ms)');
  for (const [fn, ms] of times.total) console.log(`${ms.toFixed(1).padStart(8)}  ${fn}`);
  console.log(`main thread (ms): ${mainThreadWork(events, span).join(', ')}`);
  for (const [kind, work] of layoutWork(events, span)) {
    console.log(`${kind}: ${work.count} times, ${work.ms.toFixed(1)} ms, ${work.objects} objects`);
    const forcers = [...work.forcedBy].sort((a, b) => b[1] - a[1]).slice(0, 8);
    for (const [where, count] of forcers) console.log(`    forced ${count}× by ${where}`);
  }
  return result;
}
