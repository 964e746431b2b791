// The strength meter under a password box: a red → yellow → green bar of which a white
// cover, anchored at the bar's right edge, hides the part not yet earned (all of it for an
// empty box), and the verdict below. The cover's width changes with a short animation.
import { element } from './dom.js';
import { passwordScore, passwordVerdict } from './password_strength.js';

export function attachMeter(slot, input) {
  const meter = element('div', 'dl-strength');
  const bar = element('div', 'dl-strength-bar');
  const cover = element('div', 'dl-strength-cover');
  const verdict = element('div', 'dl-strength-text');
  bar.append(cover);
  meter.append(bar, verdict);
  slot.append(meter);
  const draw = () => {
    const score = input.value === '' ? 0 : passwordScore(input.value);
    cover.style.width = `${100 - score}%`;
    // An empty box says itself what it wants (its empty text); the verdict stays blank.
    verdict.textContent = input.value === '' ? '' : passwordVerdict(input.value);
    meter.dataset.score = String(score);
  };
  input.addEventListener('input', draw);
  draw();
  return draw;
}
