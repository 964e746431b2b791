// How strong a password looks: a score from 0 to 100 and its verdict. The meter under a
// password box only advises; nothing on the server looks at it.

const SPECIAL = /[!@#$%^&*?_~,]/g;
const DIGIT = /\d/g;
const LOWER = /[a-z]/;
const UPPER = /[A-Z]/;

// Passwords shorter than this are "too short" whatever their score.
export const MINIMUM_LENGTH = 4;

export const VERDICTS = {
  empty: 'Введите пароль',
  short: 'Пароль слишком короткий',
  bad: 'Слабый; попробуйте комбинировать буквы и цифры',
  good: 'Средний; попробуйте использовать специальные символы',
  strong: 'Надежный пароль',
};

function lengthBonus(length) {
  if (length >= 16) return 18;
  if (length >= 8) return 12;
  if (length >= 5) return 6;
  return length;  // 1 to 4 characters count twice
}

const count = (text, pattern) => (text.match(pattern) ?? []).length;

// The score: the length and its band, Latin lower and upper letters, digits (more for three),
// the special characters ! @ # $ % ^ & * ? _ ~ and the comma (more for two), bonuses for
// mixing them; doubled and capped at 100. Characters are counted as the user sees them.
export function passwordScore(password) {
  const text = String(password ?? '');
  const length = [...text].length;
  if (length === 0) return 0;
  const lower = LOWER.test(text);
  const upper = UPPER.test(text);
  const digits = count(text, DIGIT);
  const specials = count(text, SPECIAL);
  let total = length + lengthBonus(length);
  if (lower) total += 1;
  if (upper) total += 5;
  if (digits >= 1) total += 5;
  if (digits >= 3) total += 5;
  if (specials >= 1) total += 5;
  if (specials >= 2) total += 5;
  if (lower && upper) total += 2;
  if (lower && upper && digits > 0) total += 2;
  if (lower && upper && digits > 0 && specials > 0) total += 2;
  return Math.min(100, Math.round(total * 2));
}

// The verdict shown under the meter.
export function passwordVerdict(password) {
  const text = String(password ?? '');
  const length = [...text].length;
  if (length === 0) return VERDICTS.empty;
  if (length < MINIMUM_LENGTH) return VERDICTS.short;
  const score = passwordScore(text);
  if (score < 34) return VERDICTS.bad;
  if (score < 68) return VERDICTS.good;
  return VERDICTS.strong;
}
