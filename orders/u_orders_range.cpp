// The date range box of the orders register: the calendar button opens the range dialog,
// the clear button returns to the default range.
#include "orders/UfrmDateRange.h"
#include "orders/range_text.h"
#include "orders/u_orders.h"
#include "web/session.h"

void Tframe_orders::cbbDateRangeTriggerEvent(int buttonId) {
    if (buttonId != 0) {
        return;
    }
    auto& dialog = session().form<TfrmDateRange>();
    const std::string range = cbbDateRange.text();
    dialog.setRange(orders::rangeFirst(range), orders::rangeLast(range));
    dialog.showModal([this, &dialog](web::ModalResult result) {
        if (result == web::ModalResult::Ok) {
            applyRange(dialog.begdate(), dialog.enddate());
        }
    });
}

void Tframe_orders::cbbDateRangeAjaxEvent(const std::string& eventName) {
    if (eventName == "clickclearButton") {
        grdOrdersClearFilters();
    }
}
