#pragma once

#include <string_view>

// The names the page and the server exchange: operations the server sends, events the
// browser sends and the keys of requests, replies and operations. web/client/constants.js
// holds the same names under the same (upper-case) names; a test compares the two files.
namespace web::wire {

namespace op {
inline constexpr std::string_view Create = "create";
inline constexpr std::string_view Update = "update";
inline constexpr std::string_view Remove = "remove";
inline constexpr std::string_view Mask = "mask";
inline constexpr std::string_view Toast = "toast";
inline constexpr std::string_view Message = "message";
inline constexpr std::string_view Callout = "callout";
inline constexpr std::string_view Focus = "focus";
inline constexpr std::string_view Error = "error";
inline constexpr std::string_view Background = "background";
inline constexpr std::string_view Cookie = "cookie";
inline constexpr std::string_view Download = "download";
inline constexpr std::string_view End = "end";
}  // namespace op

namespace type {
// The kind of a control: the browser draws each with the renderer of that name.
inline constexpr std::string_view Label = "label";
inline constexpr std::string_view Image = "image";
inline constexpr std::string_view Button = "button";
inline constexpr std::string_view Container = "container";
inline constexpr std::string_view Panel = "panel";
inline constexpr std::string_view Chart = "chart";
inline constexpr std::string_view CheckBox = "checkbox";
inline constexpr std::string_view Toggle = "toggle";
inline constexpr std::string_view RadioGroup = "radiogroup";
inline constexpr std::string_view LookupCombo = "lookupcombo";
inline constexpr std::string_view ComboBox = "combobox";
inline constexpr std::string_view DataGrid = "datagrid";
inline constexpr std::string_view DatePicker = "datepicker";
inline constexpr std::string_view DropDown = "dropdown";
inline constexpr std::string_view Frame = "frame";
inline constexpr std::string_view Popup = "popup";
inline constexpr std::string_view MenuButton = "menubutton";
inline constexpr std::string_view TreeMenu = "treemenu";
inline constexpr std::string_view Tab = "tab";
inline constexpr std::string_view Pages = "pages";
inline constexpr std::string_view RangeBox = "rangebox";
inline constexpr std::string_view StatusBar = "statusbar";
inline constexpr std::string_view Timer = "timer";
inline constexpr std::string_view TextEdit = "textedit";
inline constexpr std::string_view Memo = "memo";
inline constexpr std::string_view NumberEdit = "numberedit";
inline constexpr std::string_view DateEdit = "dateedit";
inline constexpr std::string_view Form = "form";
}  // namespace type

namespace prop {
// Properties every control has; the browser applies them alike to every control.
inline constexpr std::string_view Name = "name";
inline constexpr std::string_view Visible = "visible";
inline constexpr std::string_view Enabled = "enabled";
inline constexpr std::string_view Hint = "hint";
inline constexpr std::string_view Region = "region";
inline constexpr std::string_view Width = "width";
inline constexpr std::string_view Height = "height";
inline constexpr std::string_view Left = "left";
inline constexpr std::string_view Top = "top";
inline constexpr std::string_view Flex = "flex";
inline constexpr std::string_view Margin = "margin";
inline constexpr std::string_view Padding = "padding";
inline constexpr std::string_view Color = "color";
inline constexpr std::string_view Background = "background";
inline constexpr std::string_view Layout = "layout";
inline constexpr std::string_view FontFamily = "fontFamily";
inline constexpr std::string_view FontSize = "fontSize";
inline constexpr std::string_view Bold = "bold";
}  // namespace prop

namespace key {
inline constexpr std::string_view Op = "op";
inline constexpr std::string_view Ops = "ops";
inline constexpr std::string_view Id = "id";
inline constexpr std::string_view Type = "type";
inline constexpr std::string_view Parent = "parent";
inline constexpr std::string_view Props = "props";
inline constexpr std::string_view Seq = "seq";
inline constexpr std::string_view Events = "events";
inline constexpr std::string_view Target = "target";
inline constexpr std::string_view Name = "name";
inline constexpr std::string_view Params = "params";
inline constexpr std::string_view Replaces = "replaces";
inline constexpr std::string_view Kind = "kind";
inline constexpr std::string_view Reason = "reason";
// Where the browser goes after an `end` (a page under the application's own path).
inline constexpr std::string_view Location = "location";
}  // namespace key

// Why a session ended, when it was not the user's own "Выход" (the `reason` of an `end`).
namespace endReason {
// The server no longer knows the page's session: it was restarted, or the page was away for
// longer than its time-out.
inline constexpr std::string_view Expired = "expired";
}  // namespace endReason

namespace event {
inline constexpr std::string_view Click = "click";
inline constexpr std::string_view Value = "value";
inline constexpr std::string_view Change = "change";
inline constexpr std::string_view Submit = "submit";
inline constexpr std::string_view Cancel = "cancel";
inline constexpr std::string_view Ready = "ready";
inline constexpr std::string_view Select = "select";
inline constexpr std::string_view Close = "close";
inline constexpr std::string_view Timer = "timer";
inline constexpr std::string_view Action = "action";
inline constexpr std::string_view Dialog = "dialog";
inline constexpr std::string_view Heartbeat = "heartbeat";
inline constexpr std::string_view Collapse = "collapse";
inline constexpr std::string_view Expand = "expand";
inline constexpr std::string_view Trigger = "trigger";
inline constexpr std::string_view Query = "query";
inline constexpr std::string_view Ajax = "ajax";
// Grid events.
inline constexpr std::string_view DblClick = "dblclick";
inline constexpr std::string_view Page = "page";
inline constexpr std::string_view Sort = "sort";
inline constexpr std::string_view ClearFilters = "clearfilters";
inline constexpr std::string_view Columns = "columns";
inline constexpr std::string_view Layout = "layout";
inline constexpr std::string_view Check = "check";
}  // namespace event

// The target of events that belong to the session rather than a component.
inline constexpr std::string_view SessionTarget = "session";

}  // namespace web::wire
