// Menus: the navigation tree menu (narrow "micro" mode with icons only, or expanded), the
// drop-down popup menu and the button that opens it.
import { EVENT } from '../constants.js';
import { element, icon } from './dom.js';

// An entry with this caption is drawn as a separator line and cannot be picked.
const SEPARATOR = '-';

function drawItems(list, items, itemClass, textClass, onPick) {
  list.replaceChildren();
  (items ?? []).forEach((item, index) => {
    if (item.caption === SEPARATOR) {
      list.append(element('div', 'dl-menu-separator'));
      return;
    }
    const row = element('div', itemClass);
    row.dataset.index = String(index);
    row.title = item.caption;
    const text = element('span', textClass, item.caption);
    row.append(icon(item.icon), text);
    row.addEventListener('click', (event) => {
      event.stopPropagation();
      onPick(index, row);
    });
    list.append(row);
  });
}

function markSelected(el, selected) {
  for (const row of el.dl.list.children) {
    row.classList.toggle('dl-selected', Number(row.dataset.index) === selected);
  }
}

export const treemenu = {
  ownsSize: true,
  create() {
    const el = element('div', 'x-treelist-nav');
    el.dl.list = element('div', 'dl-tree-list');
    el.append(el.dl.list);
    return el;
  },
  update(entry, changed, view) {
    const { el, node } = entry;
    if ('items' in changed) {
      drawItems(el.dl.list, changed.items, 'dl-tree-item', 'x-treelist-item-text', (index) => {
        node.props.selected = index;
        markSelected(el, index);
        view.send(node.id, EVENT.SELECT, { item: index });
      });
      markSelected(el, node.props.selected);
    }
    if ('selected' in changed) markSelected(el, changed.selected);
    if ('micro' in changed || 'expandedWidth' in changed) {
      const micro = node.props.micro;
      el.classList.toggle('dl-micro', !!micro);
      el.style.width = micro ? '' : `${node.props.expandedWidth ?? 250}px`;
    }
  },
};

let openPopup = null;

function closePopup() {
  if (openPopup) openPopup.classList.remove('dl-open');
  openPopup = null;
}
document.addEventListener('click', closePopup);

// Marks the entry `step` entries from the marked one, going round (separators are skipped).
function markEntry(menu, step) {
  const rows = [...menu.querySelectorAll('.dl-popup-item')];
  if (rows.length === 0) return;
  const marked = rows.findIndex((row) => row.classList.contains('dl-active'));
  const next = marked < 0 ? (step > 0 ? 0 : rows.length - 1)
    : (marked + step + rows.length) % rows.length;
  rows.forEach((row, index) => row.classList.toggle('dl-active', index === next));
}

// While a menu is open, the arrow keys mark its entries, Enter picks the marked one and
// Escape closes it; those keys reach nothing else (the button would toggle it shut).
document.addEventListener('keydown', (event) => {
  if (!openPopup) return;
  if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
    markEntry(openPopup, event.key === 'ArrowDown' ? 1 : -1);
  } else if (event.key === 'Enter') {
    openPopup.querySelector('.dl-popup-item.dl-active')?.click();
  } else if (event.key === 'Escape') {
    closePopup();
  } else {
    return;
  }
  event.preventDefault();
  event.stopPropagation();
}, true);

export const popup = {
  create() {
    const el = element('div', 'dl-popup-menu');
    el.dl.list = el;
    return el;
  },
  update(entry, changed, view) {
    if ('items' in changed) {
      drawItems(entry.el, changed.items, 'dl-popup-item',
                'x-menu-item-text', (index) => {
                  closePopup();
                  view.send(entry.node.id, EVENT.CLICK, { item: index });
                });
    }
  },
  placed(entry) {
    // Drawn above everything, positioned when its button opens it.
    document.body.append(entry.el);
  },
};

// Places the menu's corner `menuCorner` on the button's corner `buttonCorner`
// ("tr-br?": menu top-right on button bottom-right; "?" keeps the menu inside the page).
function align(menu, button, placement) {
  const [menuCorner, rest] = (placement || 'tl-bl?').split('-');
  const constrain = rest.endsWith('?');
  const buttonCorner = rest.replace('?', '');
  const b = button.getBoundingClientRect();
  const m = menu.getBoundingClientRect();
  const x = buttonCorner[1] === 'r' ? b.right : b.left;
  const y = buttonCorner[0] === 'b' ? b.bottom : b.top;
  let left = menuCorner[1] === 'r' ? x - m.width : x;
  let top = menuCorner[0] === 'b' ? y - m.height : y;
  if (constrain) {
    left = Math.max(0, Math.min(left, window.innerWidth - m.width));
    top = Math.max(0, Math.min(top, window.innerHeight - m.height));
  }
  menu.style.left = `${left}px`;
  menu.style.top = `${top}px`;
}

export const menubutton = {
  create(node, view) {
    const el = element('button');
    el.type = 'button';
    el.dl.icon = icon('');
    el.dl.caption = element('span', 'dl-caption');
    el.append(el.dl.icon, el.dl.caption, icon('fa fa-caret-down dl-arrow'));
    el.addEventListener('click', (event) => {
      event.stopPropagation();
      const menu = view.element(node.props.menu);
      if (!menu) return;
      const wasOpen = openPopup === menu;
      closePopup();
      if (wasOpen) return;
      // At least as wide as the button; longer entries widen it.
      menu.style.minWidth = `${el.getBoundingClientRect().width}px`;
      menu.classList.add('dl-open');
      align(menu, el, node.props.menuAlign);
      openPopup = menu;
      for (const row of menu.querySelectorAll('.dl-active')) row.classList.remove('dl-active');
    });
    return el;
  },
  update(entry, changed) {
    const { el } = entry;
    if ('caption' in changed) el.dl.caption.textContent = changed.caption ?? '';
    if ('icon' in changed) el.dl.icon.className = `dl-icon ${changed.icon}`;
  },
};
