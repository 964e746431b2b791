// What the page says when its session has ended: the user's own "Выход", a fault on the
// server, or an end the user did not ask for (with its reason and the way back in).
import { ENDED_BECAUSE, KEY, TEXT } from './constants.js';

// {title, message} for an `end` operation.
export function endTexts(op) {
  if (op.message) return { title: TEXT.ERROR_TITLE, message: op.message };
  const reason = ENDED_BECAUSE[op[KEY.REASON]];
  if (reason) return { title: reason, message: TEXT.SIGN_IN_AGAIN_HINT };
  return { title: TEXT.SESSION_ENDED, message: TEXT.SESSION_ENDED_HINT };
}
