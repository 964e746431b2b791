// A chart of one series, drawn with Chart.js (loaded as the global Chart when the first chart
// is placed, so pages without one never fetch it). The chart is made once its box is in the
// page, then only its data and look change; Chart.js itself follows the box's size.
import { element } from './dom.js';

let library = null;

function loadLibrary() {
  library ??= new Promise((resolve, reject) => {
    const script = element('script');
    script.src = new URL('../../lib/js/chart.umd.min.js', import.meta.url).href;
    script.onload = resolve;
    script.onerror = () => {
      library = null;  // the next chart tries again
      reject(new Error('chart library not loaded'));
    };
    document.head.append(script);
  });
  return library;
}

const DATA_KEYS = ['kind', 'labels', 'values', 'series', 'seriesColor', 'lastColor', 'title'];

function config(props) {
  const series = props.seriesColor || '#1B5FBF';
  const count = (props.values ?? []).length;
  const color = props.lastColor && count
    ? Array.from({ length: count }, (_, i) => (i === count - 1 ? props.lastColor : series))
    : series;
  return {
    type: props.kind || 'bar',
    data: {
      labels: [...(props.labels ?? [])],
      datasets: [{ label: props.series ?? '', data: [...(props.values ?? [])],
                   backgroundColor: color, borderColor: color }],
    },
    options: {
      responsive: true,
      maintainAspectRatio: false,
      animation: false,
      plugins: {
        legend: { display: false },
        title: { display: !!props.title, text: props.title ?? '' },
      },
      scales: { y: { beginAtZero: true, ticks: { precision: 0 } } },
    },
  };
}

function draw(entry) {
  const { el, node } = entry;
  if (!window.Chart) return;
  entry.chart?.destroy();
  entry.chart = new window.Chart(el.dl.canvas, config(node.props));
}

export const chart = {
  create() {
    const el = element('div');
    el.dl.canvas = element('canvas');
    el.append(el.dl.canvas);
    return el;
  },
  placed(entry) {
    if (window.Chart) {
      draw(entry);
      return;
    }
    loadLibrary().then(() => {
      if (!entry.gone) draw(entry);
    }, () => {});
  },
  update(entry, changed) {
    if (!entry.chart || !DATA_KEYS.some((key) => key in changed)) return;
    if ('kind' in changed) {
      draw(entry);
      return;
    }
    const { chart: drawn } = entry;
    const next = config(entry.node.props);
    drawn.data = next.data;
    drawn.options = next.options;
    drawn.update();
  },
  destroy(entry) {
    entry.gone = true;
    entry.chart?.destroy();
    entry.chart = null;
  },
};
