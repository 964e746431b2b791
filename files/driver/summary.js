// "Итоги дня" and the bar's "what is left", both from the stops the phone holds: they work
// without a network and count the actions still waiting to be sent.
import { PAYMENTS } from './view.js';

export function leftOf(stops) {
  const open = stops.filter((s) => s.lastAction === 0 && !s.delivered);
  return {
    stops: open.length,
    bottles: open.reduce((sum, s) => sum + s.bottles, 0),
    cash: open.filter((s) => s.payment === 1).reduce((sum, s) => sum + s.paid * s.price, 0),
  };
}

export function dayTotals(stops) {
  const delivered = stops.filter((s) => s.delivered);
  const byPayment = PAYMENTS.map((name, i) => ({
    name,
    sum: delivered.filter((s) => s.payment === i + 1).reduce((t, s) => t + s.paid * s.price, 0),
  }));
  return {
    all: stops.length,
    delivered: delivered.length,
    bottles: delivered.reduce((t, s) => t + s.bottles, 0),
    empties: delivered.reduce((t, s) => t + s.empties, 0),
    byPayment,
    missed: stops.filter((s) => !s.delivered && s.lastAction === 2),
    left: leftOf(stops).stops,
  };
}
