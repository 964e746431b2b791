#pragma once

#include "web/controls/basic.h"
#include "web/controls/data_grid.h"
#include "web/controls/form.h"

namespace shell {

// A screen without data of its own: an empty top panel 49 px high and, filling the rest,
// a grid whose only column is an action column with two buttons and no handlers.
class EmptyListFrame : public web::Frame {
public:
    explicit EmptyListFrame(web::Component& parent);

    web::Panel& UniPanel1;
    web::DataGrid& UniDBGrid1;
};

}  // namespace shell
