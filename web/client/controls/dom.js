// Small DOM helpers shared by the renderers.

// Every element made here keeps the renderers' private state (its parts, what was typed) under
// the one key `dl`, never as loose properties.
export function element(tag, className, text) {
  const el = document.createElement(tag);
  el.dl = {};
  if (className) el.className = className;
  if (text !== undefined && text !== null) el.textContent = String(text);
  return el;
}

// An <i> element for an icon class ("fa fa-save"); empty classes give an empty element.
export function icon(iconClass) {
  const el = document.createElement('i');
  el.dl = {};
  setIcon(el, iconClass);
  return el;
}

export function setIcon(el, iconClass) {
  el.className = `dl-icon ${iconClass || ''}`.trim();
  el.classList.toggle('dl-hidden', !iconClass);
}

// A container body whose children are laid out by the parent's layout property.
export function body(className, layout) {
  const el = element('div', className);
  el.classList.add(`dl-layout-${layout || 'fit'}`);
  return el;
}
