// Number texts of the number boxes, the same rules as the server's: digits after the
// separator (-1: as many as needed), the decimal separator and digit groups.

export function formatNumber(value, { decimals = -1, decimalSeparator = ',',
  thousandSeparator = '' } = {}) {
  if (typeof value !== 'number' || !Number.isFinite(value)) return '';
  const plain = decimals >= 0 ? Math.abs(value).toFixed(decimals) : String(Math.abs(value));
  const [whole, fraction = ''] = plain.split('.');
  let grouped = '';
  for (let i = 0; i < whole.length; i++) {
    if (i > 0 && (whole.length - i) % 3 === 0) grouped += thousandSeparator;
    grouped += whole[i];
  }
  const negative = value < 0 && /[1-9]/.test(plain);
  return (negative ? '-' : '') + grouped + (fraction ? decimalSeparator + fraction : '');
}

// Reads a typed number: blanks and group separators are ignored, both ',' and '.' are
// decimal points. Returns null for an empty text and undefined for one that is no number.
export function parseNumber(text, { allowDecimals = true } = {}) {
  const compact = String(text).replace(/[\s\u00a0]/g, '').replace(',', '.');
  if (compact === '') return null;
  const pattern = allowDecimals ? /^-?\d*\.?\d+$|^-?\d+\.$/ : /^-?\d+$/;
  if (!pattern.test(compact)) return undefined;
  return Number(compact);
}
