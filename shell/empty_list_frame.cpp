#include "shell/empty_list_frame.h"

namespace shell {

EmptyListFrame::EmptyListFrame(web::Component& parent)
    : web::Frame(parent), UniPanel1(add<web::Panel>()), UniDBGrid1(add<web::Grid>()) {
    setLayout("border");
    UniPanel1.setRegion("north");
    UniPanel1.setHeight(49);
    UniDBGrid1.setRegion("center");
    UniDBGrid1.setLoadingText("Loading data...");
    UniDBGrid1.setColumns({web::GridColumn{
        "",
        " ",
        64,
        {web::GridAction{0, "fa fa-edit", ""}, web::GridAction{1, "fa fa-trash", ""}}}});
}

}  // namespace shell
