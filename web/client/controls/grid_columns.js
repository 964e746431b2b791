// The columns of a data grid as Tabulator definitions: header titles with line breaks and
// groups, cells (text, markup the server built with values escaped, pictures, action
// buttons), the summary row, the column menu and the header filters.
import { EVENT } from '../constants.js';
import { element, icon } from './dom.js';

function titleElement(title) {
  const box = element('div', 'dl-grid-title');
  box.style.whiteSpace = 'pre';
  String(title ?? '').split(/<BR>/i).forEach((line, index) => {
    if (index > 0) box.append(element('br'));
    box.append(document.createTextNode(line));
  });
  return box;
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
    const box = element('div', 'dl-cell', value);
    if (column.multiline) box.style.whiteSpace = 'pre-wrap';
    return box;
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

export function sendLayout(entry, view) {
  const columns = entry.table.getColumns(false).map((c) => c.getDefinition());
  const order = columns.map((d) => d.dlKey).filter((k) => k !== undefined);
  const hidden = entry.table.getColumns(false)
    .filter((c) => !c.isVisible()).map((c) => c.getDefinition().dlKey);
  view.send(entry.node.id, EVENT.COLUMNS, { order, hidden });
}

function columnMenu(entry, view) {
  return () => entry.table.getColumns(false)
    .filter((c) => c.getDefinition().dlHideable)
    .map((c) => {
      const label = element('span', null,
        `${c.isVisible() ? '☑' : '☐'} ${String(c.getDefinition().dlTitle).replace(/<BR>/gi, ' ').trim()}`);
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
    dlKey: column.key,
    dlTitle: column.title,
    dlHideable: column.hideable,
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
  if (column.width) definition.width = column.width;
  const isAction = column.actions?.length > 0;
  if (isAction) {
    definition.formatter = actionFormatter(entry, column, view);
    definition.hozAlign = 'center';
    definition.headerClick = undefined;
  }
  if (column.tooltip) definition.tooltip = (event, cell) => String(cell.getValue() ?? '');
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
    const definition = definitionOf(entry, column, view);
    const last = result[result.length - 1];
    if (column.group && last?.dlGroup === column.group) {
      last.columns.push(definition);
    } else if (column.group) {
      result.push({ title: '', titleFormatter: () => titleElement(column.group),
                    dlGroup: column.group, columns: [definition] });
    } else {
      result.push(definition);
    }
  }
  return result;
}

