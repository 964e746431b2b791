/* Held for the driver page's step, which is merged with its own 0003 in place of this one. */
