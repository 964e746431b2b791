// Draws the model in the page: one renderer per control type (controls/), the layout of
// containers, and the properties every control shares. User text is only ever set as
// textContent or as a form value, never as markup.
import { renderers } from './controls/index.js';
import { askYesNo, runCommand } from './dialogs.js';
import { EVENT, PROP } from './constants.js';

const REGION_GROUP = { north: 'top', south: 'bottom', west: 'middle', east: 'middle',
                       center: 'middle' };

function cssLength(value) {
  if (value === undefined || value === null || value === '') return '';
  return typeof value === 'number' ? `${value}px` : String(value);
}

function cssBox(value) {
  if (!value) return '';
  return String(value).split(/\s+/).map((part) => `${Number(part) || 0}px`).join(' ');
}

// Properties every control shares, applied to its outer element.
export function applyCommon(el, props, renderer) {
  if (PROP.VISIBLE in props) el.classList.toggle('dl-hidden', props[PROP.VISIBLE] === false);
  if (PROP.ENABLED in props) {
    el.classList.toggle('dl-disabled', props[PROP.ENABLED] === false);
    if ('disabled' in el) el.disabled = props[PROP.ENABLED] === false;
  }
  if (!renderer.ownsSize) {
    if (PROP.WIDTH in props) el.style.width = cssLength(props[PROP.WIDTH]);
    if (PROP.HEIGHT in props) el.style.height = cssLength(props[PROP.HEIGHT]);
    if (PROP.WIDTH in props || PROP.HEIGHT in props) el.classList.add('dl-sized');
  }
  // Colours, fonts and padding go to the part the renderer names (a window's frame).
  const look = renderer.styleTarget?.(el) ?? el;
  if (PROP.LEFT in props) el.style.left = cssLength(props[PROP.LEFT]);
  if (PROP.TOP in props) el.style.top = cssLength(props[PROP.TOP]);
  if (PROP.FLEX in props) el.style.flex = `${props[PROP.FLEX]} 1 0`;
  if (PROP.MARGIN in props) el.style.margin = cssBox(props[PROP.MARGIN]);
  if (PROP.PADDING in props) look.style.padding = cssBox(props[PROP.PADDING]);
  if (PROP.COLOR in props) look.style.color = props[PROP.COLOR];
  if (PROP.BACKGROUND in props) look.style.background = props[PROP.BACKGROUND];
  if (PROP.FONT_FAMILY in props) look.style.fontFamily = `"${props[PROP.FONT_FAMILY]}", "Roboto Condensed", "Arial Narrow", "Liberation Sans Narrow", "DejaVu Sans Condensed", sans-serif`;
  if (PROP.FONT_SIZE in props) look.style.fontSize = cssLength(props[PROP.FONT_SIZE]);
  if (PROP.BOLD in props) look.style.fontWeight = props[PROP.BOLD] ? 'bold' : '';
  if (PROP.NAME in props) el.dataset.name = props[PROP.NAME];
  if (PROP.HINT in props) el.title = props[PROP.HINT] ?? '';
}

// Sets the layout class of a container's body.
export function applyLayout(body, layout) {
  for (const cls of [...body.classList]) {
    if (cls.startsWith('dl-layout-')) body.classList.remove(cls);
  }
  body.classList.add(`dl-layout-${layout || 'fit'}`);
}

function borderGroups(body) {
  if (!body.dl.groups) {
    const groups = {};
    for (const name of ['top', 'middle', 'bottom']) {
      groups[name] = document.createElement('div');
      groups[name].className = `dl-border-${name}`;
      body.append(groups[name]);
    }
    body.dl.groups = groups;
  }
  return body.dl.groups;
}

export class DomView {
  // `unsaved`: where an editor's typed input is kept (UnsavedInput), or null.
  constructor(connection, unsaved = null) {
    this.connection = connection;
    this.unsaved = unsaved;
    this.entries = new Map();
  }

  send(id, name, params) {
    this.connection.send(id, name, params);
  }

  setValue(id, value) {
    this.connection.setValue(id, value);
    this.keepUnsaved(id);
  }

  // The editor form around control `id` (a form with an unsaved-input prompt), or null.
  editorOf(id) {
    for (let entry = this.entries.get(id); entry; entry = this.entries.get(entry.node.parent)) {
      if (entry.node.type === 'form') {
        return entry.node.props.unsavedPrompt && entry.node.props.name ? entry : null;
      }
    }
    return null;
  }

  // Keeps the text the user typed into a named field of an editor, as the box shows it;
  // never a password.
  keepUnsaved(id) {
    const entry = this.entries.get(id);
    const editor = this.unsaved && entry?.node.props.name ? this.editorOf(id) : null;
    const input = entry?.el.querySelector('input, textarea');
    if (!editor || !input || input.type === 'password') return;
    this.unsaved.typed(editor.node.props.name, entry.node.props.name, input.value);
  }

  // An editor opened: input kept from a session that ended under it is offered back.
  offerUnsaved(form) {
    const fields = form.props.unsavedPrompt && this.unsaved?.offer(form.props.name);
    if (!fields) return;
    const forget = () => this.unsaved.forget();
    askYesNo(form.props.caption ?? '', form.props.unsavedPrompt, () => {
      forget();
      for (const entry of this.entries.values()) {
        const text = fields[entry.node.props.name];
        const input = text === undefined ? null : entry.el.querySelector('input, textarea');
        if (!input || this.editorOf(entry.node.id)?.node !== form) continue;
        input.value = text;
        input.dispatchEvent(new Event('input', { bubbles: true }));
        this.commitValue(entry.node.id);
      }
    }, forget);
  }

  forgetValue(id) {
    this.connection.values.delete(id);
  }

  commitValue(id) {
    this.connection.commitValue(id);
  }

  later(action, ms) {
    return this.connection.later(action, ms);
  }

  element(id) {
    return this.entries.get(id)?.el ?? null;
  }

  entry(id) {
    return this.entries.get(id) ?? null;
  }

  create(node) {
    const renderer = renderers[node.type] ?? renderers.container;
    const el = renderer.create(node, this);
    el.dataset.id = node.id;
    el.classList.add(`dl-${node.type}`);
    const entry = { el, renderer, node };
    this.entries.set(node.id, entry);
    applyCommon(el, node.props, renderer);
    renderer.update?.(entry, node.props, this);
    this.place(entry);
    renderer.placed?.(entry, this);
  }

  place(entry) {
    const { node, el } = entry;
    const parent = node.parent ? this.entries.get(node.parent) : null;
    if (!parent) {
      document.body.append(el);
      return;
    }
    if (parent.renderer.placeChild) {
      parent.renderer.placeChild(parent, entry, this);
      return;
    }
    const body = parent.el.dl.body ?? parent.el;
    if ((parent.node.props.layout ?? 'fit') === 'border') {
      const region = node.props.region ?? 'center';
      const groups = borderGroups(body);
      const group = groups[REGION_GROUP[region] ?? 'middle'];
      el.classList.add(`dl-region-${region}`);
      if (region === 'west') group.prepend(el);
      else group.append(el);
    } else {
      body.append(el);
    }
  }

  update(node, changed) {
    const entry = this.entries.get(node.id);
    if (!entry) return;
    applyCommon(entry.el, changed, entry.renderer);
    if ('layout' in changed && entry.el.dl.body) applyLayout(entry.el.dl.body, changed.layout);
    entry.renderer.update?.(entry, changed, this);
  }

  remove(node) {
    const entry = this.entries.get(node.id);
    if (!entry) return;
    if (node.type === 'form' && node.props.unsavedPrompt) this.unsaved?.closed(node.props.name);
    entry.renderer.destroy?.(entry, this);
    entry.el.remove();
    this.entries.delete(node.id);
  }

  command(op) {
    runCommand(op, this);
  }

  // Tells the server that a form is on the page (after the current batch is drawn).
  formReady(id) {
    setTimeout(() => this.send(id, EVENT.READY), 0);
  }
}
