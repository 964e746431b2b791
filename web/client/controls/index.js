// Renderer of each control type, by the type name the server sends.
import { button, container, frame, image, label, panel } from './basic.js';
import { chart } from './chart.js';
import { checkbox, radiogroup, toggle } from './choices.js';
import { combobox, lookupcombo } from './combos.js';
import { form } from './form.js';
import { datagrid } from './data_grid.js';
import { datepicker } from './date_picker.js';
import { dropdown, rangebox } from './filter_editors.js';
import { dateedit, memo, numberedit, textedit } from './inputs.js';
import { menubutton, popup, treemenu } from './menus.js';
import { statusbar, timer } from './misc.js';
import { pages, tab } from './pages.js';

export const renderers = {
  button, chart, container, datagrid, datepicker, dropdown, form, frame, image, label, menubutton, pages, panel, popup, rangebox,
  statusbar, tab, timer, treemenu,
  // input controls
  checkbox, combobox, dateedit, lookupcombo, memo, numberedit, radiogroup, textedit, toggle,
};
