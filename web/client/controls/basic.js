// Renderers of the simple controls: label, image, button, edit, containers and panels.
import { EVENT } from '../constants.js';
import { body, element, icon, setIcon } from './dom.js';

export const label = {
  create: () => {
    const el = element('div');
    el.dlText = element('span');
    el.dlMark = element('span', 'dl-required-mark dl-hidden', '*');
    el.append(el.dlText, el.dlMark);
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('text' in changed) el.dlText.textContent = changed.text ?? '';
    if ('align' in changed) el.style.textAlign = changed.align;
    if ('requiredMark' in changed) el.dlMark.classList.toggle('dl-hidden', !changed.requiredMark);
  },
};

export const image = {
  create: () => {
    const el = element('div');
    el.dlImg = element('img', 'dl-hidden');
    el.dlImg.alt = '';
    el.dlIcon = icon('');
    el.append(el.dlImg, el.dlIcon);
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('url' in changed) {
      el.dlImg.src = changed.url;
      el.dlImg.classList.toggle('dl-hidden', !changed.url);
    }
    if ('proportional' in changed) el.classList.toggle('dl-proportional', changed.proportional);
    if ('icon' in changed) setIcon(el.dlIcon, changed.icon);
  },
};

export const button = {
  create(node, view) {
    const el = element('button');
    el.type = 'button';
    el.dlIcon = icon('');
    el.dlCaption = element('span', 'dl-caption');
    el.append(el.dlIcon, el.dlCaption);
    el.addEventListener('click', () => view.send(node.id, EVENT.CLICK));
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('caption' in changed) el.dlCaption.textContent = changed.caption ?? '';
    if ('icon' in changed) setIcon(el.dlIcon, changed.icon);
    if ('theme' in changed) {
      el.className = el.className.replace(/\bdl-theme-\S+/g, '').trim();
      el.classList.add(`dl-theme-${changed.theme}`);
    }
    if ('tabStop' in changed) el.tabIndex = changed.tabStop === false ? -1 : 0;
  },
};

export const edit = {
  create(node, view) {
    const el = element('div');
    el.dlLabel = element('label', 'dl-field-label');
    el.dlInput = element('input', 'dl-input');
    el.dlInput.autocomplete = 'off';
    el.dlInput.id = `dl-input-${node.id}`;
    el.dlLabel.htmlFor = el.dlInput.id;
    el.append(el.dlLabel, el.dlInput);
    const input = el.dlInput;
    let changeTimer = null;
    input.addEventListener('input', () => {
      view.setValue(node.id, input.value);
      if (node.props.notifyChange) {
        clearTimeout(changeTimer);
        changeTimer = setTimeout(() => view.send(node.id, EVENT.CHANGE, { value: input.value }),
                                 node.props.changeDelay ?? 300);
      }
    });
    input.addEventListener('focus', () => {
      if (node.props.readOnlyUntilFocus) input.readOnly = false;
      if (node.props.selectOnFocus) input.select();
    });
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    const input = el.dlInput;
    if ('value' in changed && input.value !== changed.value) input.value = changed.value ?? '';
    if ('placeholder' in changed) input.placeholder = changed.placeholder;
    if ('fieldLabel' in changed) {
      el.dlLabel.textContent = changed.fieldLabel ? `${changed.fieldLabel}:` : '';
      el.dlLabel.classList.toggle('dl-hidden', !changed.fieldLabel);
    }
    if ('labelWidth' in changed) el.dlLabel.style.width = `${changed.labelWidth}px`;
    if ('password' in changed) input.type = changed.password ? 'password' : 'text';
    if ('readOnlyUntilFocus' in changed && document.activeElement !== input) {
      input.readOnly = !!changed.readOnlyUntilFocus;
    }
    if ('enabled' in changed) input.disabled = changed.enabled === false;
    if ('fontSize' in changed) input.style.fontSize = `${changed.fontSize}px`;
  },
  focus(entry) {
    entry.el.dlInput.focus();
  },
};

function containerRenderer(className) {
  return {
    create(node) {
      const el = body(className, node.props.layout);
      el.dlBody = el;
      return el;
    },
  };
}

export const container = containerRenderer('dl-box');
export const frame = containerRenderer('dl-box');

export const panel = {
  create(node) {
    const el = element('div');
    el.dlHeader = element('div', 'dl-panel-header dl-hidden');
    el.dlTitle = element('span', 'dl-panel-title');
    // The tool of a collapsible panel folds it to its title bar and back (browser only).
    el.dlTool = element('span', 'dl-panel-tool dl-hidden');
    el.dlTool.append(icon('fa fa-chevron-down'));
    el.dlHeader.addEventListener('click', () => {
      if (node.props.collapsible) el.classList.toggle('dl-collapsed');
    });
    el.dlHeader.append(el.dlTitle, el.dlTool);
    el.dlBody = body('dl-panel-body', node.props.layout);
    el.dlCaption = element('div', 'dl-panel-caption');
    el.dlBody.append(el.dlCaption);
    el.append(el.dlHeader, el.dlBody);
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('title' in changed) {
      el.dlTitle.textContent = changed.title ?? '';
      el.dlHeader.classList.toggle('dl-hidden', !changed.title);
    }
    if ('caption' in changed) el.dlCaption.textContent = changed.caption ?? '';
    if ('bodyPadding' in changed) el.dlBody.style.padding = `${changed.bodyPadding}px`;
    if ('collapsible' in changed) el.dlTool.classList.toggle('dl-hidden', !changed.collapsible);
    if ('collapsed' in changed) el.classList.toggle('dl-collapsed', !!changed.collapsed);
  },
};
