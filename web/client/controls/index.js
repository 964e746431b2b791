// Renderer of each control type, by the type name the server sends.
import { TYPE } from '../constants.js';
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
  [TYPE.BUTTON]: button,
  [TYPE.CHART]: chart,
  [TYPE.CHECK_BOX]: checkbox,
  [TYPE.COMBO_BOX]: combobox,
  [TYPE.CONTAINER]: container,
  [TYPE.DATA_GRID]: datagrid,
  [TYPE.DATE_EDIT]: dateedit,
  [TYPE.DATE_PICKER]: datepicker,
  [TYPE.DROP_DOWN]: dropdown,
  [TYPE.FORM]: form,
  [TYPE.FRAME]: frame,
  [TYPE.IMAGE]: image,
  [TYPE.LABEL]: label,
  [TYPE.LOOKUP_COMBO]: lookupcombo,
  [TYPE.MEMO]: memo,
  [TYPE.MENU_BUTTON]: menubutton,
  [TYPE.NUMBER_EDIT]: numberedit,
  [TYPE.PAGES]: pages,
  [TYPE.PANEL]: panel,
  [TYPE.POPUP]: popup,
  [TYPE.RADIO_GROUP]: radiogroup,
  [TYPE.RANGE_BOX]: rangebox,
  [TYPE.STATUS_BAR]: statusbar,
  [TYPE.TAB]: tab,
  [TYPE.TEXT_EDIT]: textedit,
  [TYPE.TIMER]: timer,
  [TYPE.TOGGLE]: toggle,
  [TYPE.TREE_MENU]: treemenu,
};
