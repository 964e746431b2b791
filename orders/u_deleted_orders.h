#pragma once

#include "dataview/query_grid_source.h"
#include "db/query.h"
#include "web/controls/basic.h"
#include "web/controls/data_grid.h"
#include "web/controls/form.h"
#include "web/controls/text_inputs.h"

namespace host {
class TUniMainModule;
}

namespace orders {

// "Удалённые заказы": the orders deleted since the history began, newest first, and below
// the list the chosen order's whole history, read-only. For administrators only.
class Tfrmdeletedorders : public web::Form {
public:
    explicit Tfrmdeletedorders(web::Session& session);
    ~Tfrmdeletedorders() override;

    db::Query& deletedOrders() { return qryDeleted; }

    // Reads the deleted orders again and shows the dialog.
    void showDeleted();

    host::TUniMainModule& module;
    db::Query qryDeleted;
    dataview::QueryGridSource deletedSource;
    web::DataGrid& grdDeleted;
    web::Panel& pnlHistory;
    web::Memo& memHistory;

private:
    void qryDeletedAfterScroll();
};

// Opens the session's deleted orders dialog when its user is an administrator (role 1);
// for anybody else opens nothing and returns false. The one gate to the deleted orders:
// the register hides its button from others, and a forged click ends here.
bool showDeletedOrders(web::Session& session);

}  // namespace orders
