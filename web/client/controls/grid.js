// Grids drawn with Tabulator (loaded by the page as a library). Cell values are shown as
// text; action columns draw icon buttons that report "action" with the button and row.
import { EVENT } from '../constants.js';
import { element, icon } from './dom.js';

function actionFormatter(column, node, view) {
  return (cell) => {
    const box = element('div', 'dl-actions');
    for (const action of column.actions) {
      const button = icon(`${action.icon} x-action-col-icon`);
      button.title = action.hint ?? '';
      button.addEventListener('click', (event) => {
        event.stopPropagation();
        const row = cell.getRow().getPosition(true);
        view.send(node.id, EVENT.ACTION, { button: action.id, row: Math.max(0, row - 1) });
      });
      box.append(button);
    }
    return box;
  };
}

function titleElement(title) {
  const box = element('div', 'dl-grid-title');
  String(title ?? '').split(/<BR>/i).forEach((line, index) => {
    if (index > 0) box.append(element('br'));
    box.append(document.createTextNode(line));
  });
  return box;
}

function columnsFor(node, view) {
  return (node.props.columns ?? []).map((column) => {
    const definition = {
      title: '',
      titleFormatter: () => titleElement(column.title),
      field: column.field || undefined,
      headerSort: false,
      formatter: 'plaintext',
    };
    if (column.width) definition.width = column.width;
    if (column.actions.length > 0) {
      definition.formatter = actionFormatter(column, node, view);
      definition.hozAlign = 'center';
    }
    return definition;
  });
}

export const grid = {
  create: () => element('div'),
  placed(entry, view) {
    const { el, node } = entry;
    entry.table = new window.Tabulator(el, {
      layout: 'fitColumns',
      height: '100%',
      data: node.props.rows ?? [],
      columns: columnsFor(node, view),
      placeholder: '',
      dataLoaderLoading: node.props.loadingText ?? '',
    });
  },
  update(entry, changed, view) {
    if (!entry.table) return;
    if ('columns' in changed) entry.table.setColumns(columnsFor(entry.node, view));
    if ('rows' in changed) entry.table.replaceData(changed.rows ?? []);
  },
  destroy(entry) {
    entry.table?.destroy();
  },
};
