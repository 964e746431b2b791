/*
 * Lays out a placeholder screen: a fixed strip above a grid that gets columns but no data source.
 */
#include "shell/empty_list_frame.h"

namespace shell {

EmptyListFrame::EmptyListFrame(web::Component& parent)
    : web::Frame(parent), UniPanel1(add<web::Panel>()), UniDBGrid1(add<web::DataGrid>()) {
    setLayout("border");
    UniPanel1.setRegion("north");
    UniPanel1.setHeight(49);
    UniDBGrid1.setRegion("center");
    UniDBGrid1.setLoadingText("Loading data...");
    web::DataGridColumn actions;
    actions.title = " ";
    actions.width = 64;
    // Hiding is turned off because this is the only column, and the grid would be left without
    // one.
    actions.sortable = false;
    actions.hideable = false;
    actions.actions = {web::GridAction{0, "fa fa-edit", ""}, web::GridAction{1, "fa fa-trash", ""}};
    UniDBGrid1.setColumns({std::move(actions)});
}

}  // namespace shell
