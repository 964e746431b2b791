// The columns of a data grid as Tabulator definitions: header titles with line breaks and
// groups, cells (text, markup the server built with values escaped, pictures, action
// buttons), the summary row, the column menu and the header filters.
import { EVENT } from '../constants.js';
import { element, icon } from './dom.js';

// A header title: "<BR>" breaks the line; blanks are kept, and a narrow column wraps the
// title between its words.
function titleElement(title) {
  const box = element('div', 'dl-grid-title');
  String(title ?? '').split(/<BR>/i).forEach((line, index) => {
    if (index > 0) box.append(element('br'));
    box.append(document.createTextNode(line));
  });
  return box;
}

// Room beside a title's longest word: the header's padding (the sort arrow wraps if need be).
const TITLE_ROOM = 12;
const NARROWEST = 40;

// The width of a header title's text. Measured on a canvas in the header's font (the probe
// takes it from the style sheet, once per page): a canvas lays nothing out, so titles cost no
// layout between the writes of a draw, and a grid drawn while hidden measures them too.
let measureTitle = null;

function titleWidth(entry, text) {
  if (!measureTitle) {
    const probe = element('span', 'dl-grid-probe');
    entry.el.append(probe);
    const context = document.createElement('canvas').getContext('2d');
    context.font = getComputedStyle(probe).font;
    probe.remove();
    measureTitle = (words) => context.measureText(words).width;
  }
  return measureTitle(text);
}

// The narrowest a fitted column may get: its title's longest word still fits.
function minimumWidth(entry, column) {
  let widest = 0;
  // Each line's first word counts with the blanks before it (titles keep them).
  const words = String(column.title ?? '').split(/<BR>/i)
    .flatMap((line) => line.match(/^\s*\S+|\S+/g) ?? []);
  for (const word of words) widest = Math.max(widest, titleWidth(entry, word));
  return Math.max(NARROWEST, Math.ceil(widest) + TITLE_ROOM);
}

// Widths: fixed as declared, or — where the grid fits its columns to its width — shared in
// proportion to the declared widths, none narrower than its title's longest word. Columns of
// pictures and buttons keep their width.
function setWidth(definition, entry, column, fixed) {
  if (!entry.node.props.fitColumns || fixed) {
    if (column.width) definition.width = column.width;
    return;
  }
  definition.widthGrow = column.width ? column.width / 100 : 1;
  definition.minWidth = minimumWidth(entry, column);
}

// Marks the header of the column the rows are sorted by with the direction's arrow.
export function markSort(entry) {
  const sorted = entry.sort ? `c${entry.sort.column}` : null;
  for (const header of entry.el.querySelectorAll('.tabulator-col[tabulator-field]')) {
    const own = header.getAttribute('tabulator-field') === sorted;
    header.classList.toggle('dl-sorted-asc', own && entry.sort.dir === 'asc');
    header.classList.toggle('dl-sorted-desc', own && entry.sort.dir === 'desc');
  }
}

function cellFormatter(column) {
  return (cell) => {
    const value = cell.getValue() ?? '';
    if (column.picture) {
      if (!value) return '';
      const img = element('img');
      img.src = value;
      img.width = 24;
      img.height = 24;
      img.alt = '';
      return img;
    }
    if (column.markup) return String(value);
    // The text goes straight into the cell, as text: one box less per cell to lay out on every
    // page. Line breaks of the text start new lines; a line longer than the column is cut (the
    // tooltip, where the column has one, shows it whole), so a row is as high as its lines.
    if (column.multiline) cell.getElement().style.whiteSpace = 'pre';
    return document.createTextNode(String(value));
  };
}

// Icon buttons with hints; a press reports the button and the row (and does not select the
// row first: the server moves the cursor itself).
function actionFormatter(entry, column, view) {
  return (cell) => {
    const box = element('div', 'dl-actions');
    for (const action of column.actions) {
      const button = icon(`${action.icon} x-action-col-icon`);
      button.title = action.hint ?? '';
      button.dataset.action = action.id;
      button.addEventListener('click', (event) => {
        event.stopPropagation();
        view.send(entry.node.id, EVENT.ACTION, { button: action.id, row: cell.getData()._row });
      });
      box.append(button);
    }
    return box;
  };
}

// A check box per row; one click ticks or clears it and reports the new state (the server
// moves the cursor). A read-only grid draws the boxes disabled.
function checkFormatter(entry, column, view) {
  return (cell) => {
    const box = element('input', 'dl-grid-check');
    box.type = 'checkbox';
    box.checked = cell.getValue() === true;
    box.disabled = !!entry.node.props.readOnly || entry.node.props.enabled === false;
    box.addEventListener('click', (event) => event.stopPropagation());
    box.addEventListener('change', () => {
      view.send(entry.node.id, EVENT.CHECK,
                { column: column.key, row: cell.getData()._row, checked: box.checked });
    });
    return box;
  };
}

function summaryFormatter(entry, key) {
  return (calcCell) => {
    const cell = entry.node.props.summary?.[key];
    const box = element('div', 'dl-summary', cell?.text ?? '');
    if (!cell) return box;
    if (cell.background) calcCell.getElement().style.background = cell.background;
    if (cell.color) box.style.color = cell.color;
    if (cell.fontFamily) box.style.fontFamily = `"${cell.fontFamily}", "Roboto Condensed", sans-serif`;
    if (cell.fontSize) box.style.fontSize = `${cell.fontSize}pt`;
    if (cell.bold) box.style.fontWeight = 'bold';
    return box;
  };
}

// A hidden column the user cannot show is left out of the table: the table would lay out its
// headers once more for each column it hides.
const leftOut = (column) => column.visible === false && !column.hideable;

// The column order and the hidden columns as the user left them; the columns left out of the
// table keep their places.
export function sendLayout(entry, view) {
  const columns = entry.table.getColumns(false);
  const shown = columns.map((c) => c.getDefinition().dl?.key).filter((k) => k !== undefined);
  const all = entry.node.props.columns ?? [];
  const order = all.map((column) => (leftOut(column) ? column.key : shown.shift()));
  const hidden = [
    ...columns.filter((c) => !c.isVisible()).map((c) => c.getDefinition().dl?.key),
    ...all.filter(leftOut).map((column) => column.key),
  ];
  view.send(entry.node.id, EVENT.COLUMNS, { order, hidden });
}

function columnMenu(entry, view) {
  return () => entry.table.getColumns(false)
    .filter((c) => c.getDefinition().dl?.hideable)
    .map((c) => {
      const label = element('span', null,
        `${c.isVisible() ? '☑' : '☐'} ${String(c.getDefinition().dl.title).replace(/<BR>/gi, ' ').trim()}`);
      return { label, action: () => { c.toggle(); sendLayout(entry, view); } };
    });
}

// The control the server placed in a column's header filter row (moved out of its hidden
// holder). Columns without one get no filter box: a box that filters nothing would mislead.
function headerFilterFor(column, view) {
  return () => {
    const editor = view.element(column.filterEditor);
    const holder = element('div', 'dl-grid-filter-editor');
    if (editor) {
      editor.classList.remove('dl-hidden');
      holder.append(editor);
    }
    return holder;
  };
}

function definitionOf(entry, column, view) {
  const { props } = entry.node;
  const definition = {
    title: '',
    titleFormatter: () => titleElement(column.title),
    field: `c${column.key}`,
    dl: { key: column.key, title: column.title, hideable: column.hideable },
    headerSort: false,
    visible: column.visible,
    frozen: column.frozen,
    formatter: cellFormatter(column),
    bottomCalc: props.summary ? () => '' : undefined,
    bottomCalcFormatter: props.summary ? summaryFormatter(entry, `c${column.key}`) : undefined,
    headerClick: column.sortable ? () => {
      const dir = entry.sort?.column === column.key && entry.sort.dir === 'asc' ? 'desc' : 'asc';
      view.send(entry.node.id, EVENT.SORT, { column: column.key, dir });
    } : undefined,
  };
  const isAction = column.actions?.length > 0;
  setWidth(definition, entry, column, isAction || column.picture || column.checkBox);
  if (isAction) {
    definition.formatter = actionFormatter(entry, column, view);
    definition.hozAlign = 'center';
    definition.headerClick = undefined;
  }
  if (column.checkBox) {
    definition.formatter = checkFormatter(entry, column, view);
    definition.hozAlign = 'center';
  }
  // The grid library inserts a string tooltip as markup; stored text goes in as text only.
  if (column.tooltip) {
    definition.tooltip = (event, cell) => element('div', 'dl-cell-tooltip', cell.getValue() ?? '');
  }
  if (column.hideable) definition.headerMenu = columnMenu(entry, view);
  if (props.filterRow && column.filterEditor) {
    definition.headerFilter = headerFilterFor(column, view);
    definition.headerFilterFunc = () => true;
  }
  return definition;
}

export function columnsFor(entry, view) {
  const result = [];
  for (const column of entry.node.props.columns ?? []) {
    if (leftOut(column)) continue;
    const definition = definitionOf(entry, column, view);
    const last = result[result.length - 1];
    if (column.group && last?.dl?.group === column.group) {
      last.columns.push(definition);
    } else if (column.group) {
      result.push({ title: '', titleFormatter: () => titleElement(column.group),
                    dl: { group: column.group }, columns: [definition] });
    } else {
      result.push(definition);
    }
  }
  return result;
}

