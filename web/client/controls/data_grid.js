// Data grids drawn with Tabulator. The server keeps every row and sends only the page shown
// ({index, count, total, rows}); sorting, filtering and paging go back to it as events.
// Cell texts are set as text; only columns the server marks as markup (its own badge code,
// values escaped there) are inserted as markup.
import { element, icon } from './dom.js';

const KEY_UP = 38;
const KEY_DOWN = 40;

function titleElement(title) {
  const box = element('div', 'dl-grid-title');
  box.style.whiteSpace = 'pre';
  String(title ?? '').split(/<BR>/i).forEach((line, index) => {
    if (index > 0) box.append(element('br'));
    box.append(document.createTextNode(line));
  });
  return box;
}

// The buttons of an action column; a click reports the button and the row.
function actionButtons(column, cell, entry, view) {
  const box = element('div', 'dl-grid-actions');
  for (const action of column.actions) {
    const button = element('button', 'dl-grid-action');
    button.type = 'button';
    button.title = action.hint ?? '';
    button.append(icon(action.icon));
    button.addEventListener('click', (event) => {
      event.stopPropagation();
      view.send(entry.node.id, 'action', { button: action.id, row: cell.getRow().getData()._row });
    });
    box.append(button);
  }
  return box;
}

function cellFormatter(column, entry, view) {
  return (cell) => {
    if (column.actions?.length) return actionButtons(column, cell, entry, view);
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

function sendLayout(entry, view) {
  const columns = entry.table.getColumns(false).map((c) => c.getDefinition());
  const order = columns.map((d) => d.dlKey).filter((k) => k !== undefined);
  const hidden = entry.table.getColumns(false)
    .filter((c) => !c.isVisible()).map((c) => c.getDefinition().dlKey);
  view.send(entry.node.id, 'columns', { order, hidden });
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

function headerFilterFor(entry, column, view) {
  if (column.filterEditor) {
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
  return () => {
    const input = element('input', 'dl-grid-filter');
    input.addEventListener('change', () => {
      view.send(entry.node.id, 'filter', { column: column.key, value: input.value });
    });
    entry.plainFilters.push(input);
    return input;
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
    formatter: cellFormatter(column, entry, view),
    bottomCalc: props.summary ? () => '' : undefined,
    bottomCalcFormatter: props.summary ? summaryFormatter(entry, `c${column.key}`) : undefined,
    headerClick: column.sortable ? () => {
      const dir = entry.sort?.column === column.key && entry.sort.dir === 'asc' ? 'desc' : 'asc';
      view.send(entry.node.id, 'sort', { column: column.key, dir });
    } : undefined,
  };
  if (column.width) definition.width = column.width;
  if (column.tooltip) definition.tooltip = (event, cell) => String(cell.getValue() ?? '');
  if (column.hideable) definition.headerMenu = columnMenu(entry, view);
  if (props.filterRow && !column.picture) {
    definition.headerFilter = headerFilterFor(entry, column, view);
    definition.headerFilterFunc = () => true;
  }
  return definition;
}

function columnsFor(entry, view) {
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

function markCursor(entry) {
  const cursor = entry.node.props.cursor ?? 0;
  for (const row of entry.table.getRows()) {
    row.getElement().classList.toggle('dl-cursor', row.getData()._row === cursor);
  }
}

function drawPager(entry) {
  const page = entry.node.props.page ?? { index: 0, count: 1, total: 0, rows: [] };
  entry.pagerText.textContent = `Страница ${page.index + 1} из ${page.count} · записей: ${page.total}`;
}

function drawPage(entry, view) {
  const page = entry.node.props.page ?? { rows: [] };
  entry.table.replaceData(page.rows).then(() => {
    markCursor(entry);
    entry.table.recalc();
    if (entry.node.props.afterLoad) view.send(entry.node.id, 'loaded', {});
  });
  drawPager(entry);
}

function readCookie(name) {
  for (const part of document.cookie.split(';')) {
    const at = part.indexOf('=');
    if (at >= 0 && decodeURIComponent(part.slice(0, at).trim()) === name) {
      try {
        return decodeURIComponent(part.slice(at + 1).trim());
      } catch {
        return '';
      }
    }
  }
  return '';
}

function pagerButton(text, hint, onClick) {
  const button = element('button', 'dl-pager-button', text);
  button.type = 'button';
  button.title = hint;
  button.addEventListener('click', onClick);
  return button;
}

function buildPager(entry, view) {
  const bar = element('div', 'dl-grid-pager');
  const go = (target) => () => {
    const page = entry.node.props.page ?? { index: 0, count: 1 };
    const wanted = Math.max(0, Math.min(page.count - 1, target(page)));
    if (wanted !== page.index) view.send(entry.node.id, 'page', { page: wanted });
  };
  entry.pagerText = element('span', 'dl-pager-text');
  bar.append(
    pagerButton('«', 'Первая страница', go(() => 0)),
    pagerButton('‹', 'Предыдущая страница', go((p) => p.index - 1)),
    entry.pagerText,
    pagerButton('›', 'Следующая страница', go((p) => p.index + 1)),
    pagerButton('»', 'Последняя страница', go((p) => p.count - 1)),
    pagerButton('✕', 'Очистить фильтры', () => {
      for (const input of entry.plainFilters) input.value = '';
      view.send(entry.node.id, 'clearfilters', {});
    }),
  );
  return bar;
}

function onKey(entry, view, event) {
  const { keyCode } = event;
  view.send(entry.node.id, 'keydown',
            { key: keyCode, shift: event.shiftKey, ctrl: event.ctrlKey, alt: event.altKey });
  if (keyCode !== KEY_UP && keyCode !== KEY_DOWN) return;
  event.preventDefault();
  // Inside the page the browser moves the cursor; at a page edge the server turns the page.
  const rows = entry.node.props.page?.rows ?? [];
  const at = rows.findIndex((r) => r._row === entry.node.props.cursor);
  const next = rows[at + (keyCode === KEY_DOWN ? 1 : -1)];
  if (at >= 0 && next) {
    entry.node.props.cursor = next._row;
    markCursor(entry);
    view.send(entry.node.id, 'select', { row: next._row });
  }
}

function createTable(entry, view) {
  const { props } = entry.node;
  entry.plainFilters = [];
  entry.table?.destroy();
  const placeholder = element('div', 'dl-grid-empty', props.emptyText ?? '');
  entry.table = new window.Tabulator(entry.tableEl, {
    layout: 'fitColumns',
    height: '100%',
    data: props.page?.rows ?? [],
    index: '_row',
    columns: columnsFor(entry, view),
    placeholder,
    movableColumns: true,
    resizableColumns: true,
  });
  entry.table.on('rowClick', (event, row) => {
    entry.node.props.cursor = row.getData()._row;
    markCursor(entry);
    view.send(entry.node.id, 'select', { row: row.getData()._row });
  });
  entry.table.on('rowDblClick', (event, row) => {
    view.send(entry.node.id, 'dblclick', { row: row.getData()._row });
  });
  entry.table.on('columnMoved', () => sendLayout(entry, view));
  entry.table.on('tableBuilt', () => drawPage(entry, view));
}

export const datagrid = {
  ownsSize: false,
  create(node, view) {
    const el = element('div', 'dl-datagrid');
    el.style.display = 'flex';
    el.style.flexDirection = 'column';
    el.tabIndex = 0;
    el.dlTitle = element('div', 'dl-grid-caption');
    el.dlTable = element('div', 'dl-grid-table');
    el.dlTable.style.flex = '1 1 0';
    el.append(el.dlTitle, el.dlTable);
    return el;
  },
  placed(entry, view) {
    const { el } = entry;
    entry.tableEl = el.dlTable;
    el.append(buildPager(entry, view));
    el.addEventListener('keydown', (event) => onKey(entry, view, event));
    createTable(entry, view);
    const cookieName = entry.node.props.layoutCookie;
    if (cookieName) view.send(entry.node.id, 'layout', { text: readCookie(cookieName) });
  },
  update(entry, changed, view) {
    const { el } = entry;
    if ('title' in changed) {
      el.dlTitle.textContent = changed.title ?? '';
      el.dlTitle.classList.toggle('dl-hidden', !changed.title);
    }
    if ('sorted' in changed) entry.sort = changed.sorted;
    if (!entry.table) return;
    if ('columns' in changed) {
      createTable(entry, view);
      return;
    }
    if ('page' in changed) drawPage(entry, view);
    else if ('cursor' in changed) markCursor(entry);
    if ('summary' in changed) entry.table.recalc();
  },
  destroy(entry) {
    entry.table?.destroy();
  },
};
