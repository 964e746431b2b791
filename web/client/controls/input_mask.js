// Input masks of text boxes: '9' stands for a digit, every other character of the mask is
// written as is. Only the typed digits count, so pasting "+7 912 345 67 89" or typing with or
// without the separators gives the same text.

// The digits of `text` placed into `mask`: literals are written up to the next digit slot
// that gets a digit; digits beyond the mask are dropped; no digits give "".
export function applyMask(mask, text) {
  const digits = String(text ?? '').replace(/\D/g, '');
  let result = '';
  let next = 0;
  for (const slot of mask) {
    if (slot === '9') {
      if (next >= digits.length) break;
      result += digits[next];
      next += 1;
    } else {
      if (next >= digits.length) break;
      result += slot;
    }
  }
  return result;
}
