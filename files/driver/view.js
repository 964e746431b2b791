// Building the page's elements. Every value from the server or the user goes in as text.
// The payment types by number, as the server names them (dataview/payment_types.h; a test
// keeps the two alike).
export const PAYMENTS = ['Наличной', 'Терминал', 'Перечесление', 'Бонус'];
export const REASONS = ['не застал', 'отказ', 'перенос на дату'];

export function el(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined && text !== null) node.textContent = String(text);
  return node;
}

export function button(text, className, onTap) {
  const node = el('button', className, text);
  node.type = 'button';
  node.addEventListener('click', onTap);
  return node;
}

export function money(value) {
  const rounded = Math.round(value * 100) / 100;
  return `${rounded.toLocaleString('ru-RU', { maximumFractionDigits: 2 })} ₽`;
}

export function dayText(iso) {
  if (!iso) return '';
  const [y, m, d] = iso.split('-');
  return `${d}.${m}.${y}`;
}

export function paymentName(code) {
  return PAYMENTS[code - 1] ?? '';
}

export function reasonText(stop) {
  const reason = REASONS[stop.reason - 1] ?? '';
  return stop.reason === 3 && stop.moveTo ? `${reason} ${dayText(stop.moveTo)}` : reason;
}

// A row "label: value" of a two-column grid.
export function fact(parent, label, value) {
  parent.append(el('span', '', label), el('b', '', value));
}

// A − value + row; `change(delta)` is told each tap.
export function counter(label, value, change, name) {
  const row = el('div', 'counter');
  row.dataset.counter = name;
  const shown = el('span', 'value', value);
  row.append(el('span', '', label), button('−', '', () => change(-1)), shown,
    button('+', '', () => change(1)));
  row.querySelector('button').setAttribute('aria-label', `${label}: меньше`);
  row.querySelectorAll('button')[1].setAttribute('aria-label', `${label}: больше`);
  return row;
}

// A modal sheet at the bottom of the screen.
export function dialog(content) {
  const shade = el('div', 'dialog');
  shade.setAttribute('role', 'dialog');
  const box = el('div', 'box');
  box.append(...content);
  shade.append(box);
  return shade;
}
