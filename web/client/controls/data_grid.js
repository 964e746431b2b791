// Data grids drawn with Tabulator. The server keeps every row and sends only the page shown
// ({index, count, total, rows}); sorting, filtering and paging go back to it as events.
// The arrow keys move the cursor, across the page's edges too, and the searched text is
// marked after every drawing. The table and its columns live until the columns change; a new
// page only replaces the rows, and the table's height comes from the grid's box, so drawing a
// page does not measure the page around it. What each column draws is in grid_columns.js.
import { EVENT } from '../constants.js';
import { element } from './dom.js';
import { columnsFor, markSort, sendLayout } from './grid_columns.js';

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

// Marks the grid's `highlight` text in its cells. The searches take е and ё as one letter, so
// the marks take both wherever either was typed. Without a text and without marks there is
// nothing to walk through.
function markHighlight(entry) {
  if (!window.Mark) return;
  const text = entry.node.props.highlight ?? '';
  if (!text && !entry.marked) return;
  entry.marked = !!text;
  const marker = new window.Mark(entry.tableEl);
  marker.unmark({ done: () => { if (text) marker.mark(text, { synonyms: { е: 'ё' } }); } });
}

// What the grid draws over its rows: the cursor, the sorted column and the searched text.
function markRows(entry) {
  markCursor(entry);
  markSort(entry);
  markHighlight(entry);
}

// Replaces the rows with the page's; the columns and the table stay as they are.
function drawPage(entry) {
  const page = entry.node.props.page ?? { rows: [] };
  entry.drawnPage = entry.node.props.page;
  entry.table.replaceData(page.rows).then(() => markRows(entry));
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
  entry.pagerBar = bar;
  bar.classList.toggle('dl-hidden', entry.node.props.pager === false);
  const go = (target) => () => {
    const page = entry.node.props.page ?? { index: 0, count: 1 };
    const wanted = Math.max(0, Math.min(page.count - 1, target(page)));
    if (wanted !== page.index) view.send(entry.node.id, EVENT.PAGE, { page: wanted });
  };
  entry.pagerText = element('span', 'dl-pager-text');
  bar.append(
    pagerButton('«', 'Первая страница', go(() => 0)),
    pagerButton('‹', 'Предыдущая страница', go((p) => p.index - 1)),
    entry.pagerText,
    pagerButton('›', 'Следующая страница', go((p) => p.index + 1)),
    pagerButton('»', 'Последняя страница', go((p) => p.count - 1)),
    pagerButton('✕', 'Очистить фильтры', () => view.send(entry.node.id, EVENT.CLEAR_FILTERS, {})),
  );
  return bar;
}

function onKey(entry, view, event) {
  if (event.key !== 'ArrowUp' && event.key !== 'ArrowDown') return;
  event.preventDefault();
  const { page, cursor } = entry.node.props;
  const target = (cursor ?? 0) + (event.key === 'ArrowDown' ? 1 : -1);
  if (!page || target < 0 || target >= page.total) return;
  // Inside the page the browser moves the cursor at once; past its edge the server sends the
  // page the row is on.
  if (page.rows.some((r) => r._row === target)) {
    entry.node.props.cursor = target;
    markCursor(entry);
  }
  view.send(entry.node.id, EVENT.SELECT, { row: target });
}

function createTable(entry, view) {
  const { props } = entry.node;
  entry.table?.destroy();
  const placeholder = element('div', 'dl-grid-empty', props.emptyText ?? '');
  entry.table = new window.Tabulator(entry.tableEl, {
    layout: 'fitColumns',
    height: '100%',
    // A page holds a few dozen rows: drawn at once, measured in one pass. The virtual renderer
    // measures each row as it adds it, a forced layout per row.
    renderVertical: 'basic',
    data: props.page?.rows ?? [],
    index: '_row',
    columns: columnsFor(entry, view),
    placeholder,
    dataLoaderLoading: props.loadingText ?? '',
    movableColumns: true,
    // Columns are resized by their header's edge. A handle in every cell would be added after
    // each row is measured, forcing a layout per row.
    columnDefaults: { resizable: 'header' },
  });
  entry.table.on('rowClick', (event, row) => {
    entry.node.props.cursor = row.getData()._row;
    markCursor(entry);
    view.send(entry.node.id, EVENT.SELECT, { row: row.getData()._row });
  });
  entry.table.on('rowDblClick', (event, row) => {
    view.send(entry.node.id, EVENT.DBL_CLICK, { row: row.getData()._row });
  });
  entry.table.on('columnMoved', () => sendLayout(entry, view));
  // The table is made with the rows of its page; a page that came while it was being built
  // replaces them once it is ready.
  entry.built = false;
  entry.drawnPage = props.page;
  entry.table.on('tableBuilt', () => {
    entry.built = true;
    if (entry.drawnPage !== entry.node.props.page) {
      drawPage(entry);
      return;
    }
    markRows(entry);
    drawPager(entry);
  });
}

// Grids placed by the batch being drawn into the page: their tables are made right after it,
// before the page is laid out and painted without them.
const placedGrids = [];

function buildSoon(entry, view) {
  placedGrids.push({ entry, view });
  if (placedGrids.length === 1) queueMicrotask(buildPlaced);
}

// Fitted widths are measured in the header's font, so a table waits until its font is loaded.
// The fonts are read first, for all the grids at once (one style pass), then the tables are
// made.
function buildPlaced() {
  const grids = placedGrids.splice(0);
  const fonts = grids.map(({ entry }) => {
    const style = getComputedStyle(entry.el);
    return `bold ${style.fontSize} ${style.fontFamily}`;
  });
  grids.forEach(({ entry, view }, index) => {
    const build = () => {
      if (entry.el.isConnected) createTable(entry, view);
    };
    if (document.fonts.check(fonts[index], 'Ж')) build();
    else document.fonts.load(fonts[index], 'Ж').catch(() => {}).finally(build);
  });
}

export const datagrid = {
  ownsSize: false,
  create(node, view) {
    const el = element('div', 'dl-datagrid');
    el.style.display = 'flex';
    el.style.flexDirection = 'column';
    el.tabIndex = 0;
    el.dl.title = element('div', 'dl-grid-caption');
    el.dl.table = element('div', 'dl-grid-table');
    el.dl.table.style.flex = '1 1 0';
    el.append(el.dl.title, el.dl.table);
    return el;
  },
  placed(entry, view) {
    const { el } = entry;
    entry.tableEl = el.dl.table;
    el.append(buildPager(entry, view));
    el.addEventListener('keydown', (event) => onKey(entry, view, event));
    buildSoon(entry, view);
    const cookieName = entry.node.props.layoutCookie;
    if (cookieName) view.send(entry.node.id, EVENT.LAYOUT, { text: readCookie(cookieName) });
  },
  update(entry, changed, view) {
    const { el } = entry;
    if ('cursorMarked' in changed) el.classList.toggle('dl-plain-cursor', changed.cursorMarked === false);
    if ('pager' in changed) entry.pagerBar?.classList.toggle('dl-hidden', changed.pager === false);
    if ('title' in changed) {
      el.dl.title.textContent = changed.title ?? '';
      el.dl.title.classList.toggle('dl-hidden', !changed.title);
    }
    if ('sorted' in changed) entry.sort = changed.sorted;
    if (!entry.table) return;  // placed() makes it with the properties of that moment
    if ('columns' in changed || 'readOnly' in changed) {
      createTable(entry, view);
      return;
    }
    if (!entry.built) return;  // once built, the table draws the latest page and marks
    if ('sorted' in changed) markSort(entry);
    if ('page' in changed) drawPage(entry);
    else if ('cursor' in changed) markCursor(entry);
    if ('highlight' in changed && !('page' in changed)) markHighlight(entry);
    // New rows redraw the summary row too.
    if ('summary' in changed && !('page' in changed)) entry.table.recalc();
  },
  destroy(entry) {
    entry.table?.destroy();
  },
};
