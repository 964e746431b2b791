// Date texts of the date boxes. Typed dates are read strictly: "dd.mm.yyyy" (also with "/"
// or "-", and one-digit days or months) or the eight digits "ddmmyyyy". A date that does not
// exist, such as 31.02.2026, is no date: nothing rolls over into the next month or year.

const pad = (number, width = 2) => String(number).padStart(width, '0');

function daysInMonth(year, month) {
  return new Date(Date.UTC(year, month, 0)).getUTCDate();
}

// "yyyy-mm-dd" for a real date, null for an empty text, undefined for anything else.
export function parseDateText(text) {
  const typed = String(text ?? '').trim();
  if (typed === '') return null;
  const parts = typed.match(/^(\d{1,2})[./-](\d{1,2})[./-](\d{4})$/)
    ?? typed.match(/^(\d{2})(\d{2})(\d{4})$/);
  if (!parts) return undefined;
  const [day, month, year] = parts.slice(1).map(Number);
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
    return undefined;
  }
  return `${pad(year, 4)}-${pad(month)}-${pad(day)}`;
}

// Shows "yyyy-mm-dd" with a pattern of dd, MM and yyyy; "" for anything else.
export function formatIsoDate(iso, pattern = 'dd.MM.yyyy') {
  const parts = /^(\d{4})-(\d{2})-(\d{2})/.exec(String(iso ?? ''));
  if (!parts) return '';
  const [, year, month, day] = parts;
  return pattern.replace('yyyy', year).replace('MM', month).replace('dd', day);
}

// The message of the callout at a box holding a text that is no date.
export function notADateMessage(text) {
  return `Неверная дата: ${String(text).trim()}. Введите дату как дд.мм.гггг`;
}
