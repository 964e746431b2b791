// The phone's memory: the signed-in token, the day's list as last seen, and the actions not
// yet accepted by the server, kept in localStorage so that a lost signal or a closed page
// loses nothing. Actions leave the queue in the order they were taken.
const TOKEN = 'dropline.driver.token';
const DAY = 'dropline.driver.day';
const QUEUE = 'dropline.driver.queue';

function read(key, fallback) {
  try {
    const text = localStorage.getItem(key);
    return text === null ? fallback : JSON.parse(text);
  } catch {
    return fallback;
  }
}

export const store = {
  token: () => localStorage.getItem(TOKEN) || '',
  setToken(token) {
    if (token) localStorage.setItem(TOKEN, token); else localStorage.removeItem(TOKEN);
  },
  day: () => read(DAY, null),
  setDay(day) { localStorage.setItem(DAY, JSON.stringify(day)); },
  queue: () => read(QUEUE, []),
  setQueue(queue) { localStorage.setItem(QUEUE, JSON.stringify(queue)); },
};

// An id no other action of any phone will have: 128 random bits.
export function newActionId() {
  const bytes = new Uint8Array(16);
  crypto.getRandomValues(bytes);
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The phone's own clock, as it reads: "yyyy-mm-ddThh:mm:ss".
export function deviceTime(date = new Date()) {
  const two = (n) => String(n).padStart(2, '0');
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}` +
    `T${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}`;
}

// The stop as the phone shows it once `action` is taken (before the server has it).
export function applyLocally(stop, action) {
  const next = { ...stop, lastAction: action.kind === 'delivered' ? 1 : 2 };
  if (action.kind === 'delivered') {
    Object.assign(next, {
      delivered: true, bottles: action.bottles, empties: action.empties, paid: action.paid,
      payment: action.payment, reason: 0,
    });
  } else {
    Object.assign(next, { delivered: false, reason: action.reason, moveTo: action.moveTo });
  }
  return next;
}
