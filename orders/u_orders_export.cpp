/*
 * Lets the operator choose one of three Excel reports and sends the chosen one to the browser. The
 * choice box maps its answer to a download function, which has a sheets writer build the file in
 * the session's cache folder and passes the result to sendDownload. The two driver reports are
 * built from a Selection, that is, the days and filters of the register. The orders workbook is
 * built from the list query and the grid instead.
 */
#include "orders/u_orders_export.h"

#include "dataview/clock.h"
#include "dataview/export_file.h"
#include "dataview/grid_column.h"
#include "host/formats.h"
#include "host/main_module.h"
#include "orders/range_text.h"
#include "orders/sheets/driver_sheets.h"
#include "orders/sheets/driver_totals.h"
#include "orders/sheets/orders_workbook.h"
#include "orders/u_orders.h"
#include "web/session.h"

namespace orders {

namespace {

// The register's selection: the range box's days and the list query's search and payment.
sheets::Selection selectionOf(Tframe_orders& frame) {
    // The days are parsed back from the text of the range box, so a report covers the range the
    // box shows.
    const std::string range = frame.rangeText();
    sheets::Selection selection;
    selection.first = rangeFirst(range);
    selection.last = rangeLast(range);
    // Search and payment are taken from the query's parameters, not from the input boxes. The two
    // can differ: a search sets the payment parameter to "%%" while the payment box may still show
    // a type.
    selection.search = frame.orders().parameter("p_searchedit");
    selection.paymentPattern = frame.orders().parameter("p_type_payment").toString();
    return selection;
}

std::string reportTime(const host::FormatSettings& formats) {
    return host::formatDateTime(formats.shortDateFormat + " hh:nn:ss", dataview::now(), formats);
}

}  // namespace

void offerOrdersDownloads(Tframe_orders& frame) {
    web::MessageBox box;
    box.title = "Скачать в Excel";
    box.message = "Выберите вид отчета...";
    box.icon = "far fa-file-excel";
    box.style = "success";
    box.width = 380;
    web::ChoiceOptions choice;
    choice.closable = true;
    choice.draggable = true;
    choice.enterAnswers = true;
    choice.waitMask = "Ждем...";
    // The results serve as plain choice codes here: Cancel stands for the orders workbook and is
    // no refusal. A change to a button's result must be repeated in the branches of the callback
    // below.
    choice.buttons = {
        {"  Заявки для водителей", "fas fa-truck", web::MessageResult::Ok},
        {"  Заказы", "fas fa-file-invoice", web::MessageResult::Cancel},
        {"  Скачать итоги водителей", "fas fa-clipboard-check", web::MessageResult::No}};
    frame.session().messageBox(box, choice, [&frame](web::MessageResult result) {
        if (result == web::MessageResult::Ok) {
            downloadDriverSheets(frame);
        } else if (result == web::MessageResult::Cancel) {
            downloadOrdersWorkbook(frame);
        } else if (result == web::MessageResult::No) {
            downloadDriverTotals(frame);
        }
    });
}

void downloadDriverSheets(Tframe_orders& frame) {
    if (frame.orders().isEmpty()) {
        // An empty list has nothing to write, so sendDownload gets no file and the writer is not
        // started.
        dataview::sendDownload(frame.session(), std::nullopt);
        return;
    }
    web::Session& session = frame.session();
    auto& module = host::TUniMainModule::of(frame);
    sheets::DriverSheets sheets(module.con(), module.trRead);
    // The callback puts the driver's name into the waiting mask and flushes the session straight
    // after, so a long run can show which driver it has reached.
    const auto file = sheets.write(selectionOf(frame), module.setting("COMPANY_NM").toString(),
                                   session.cacheFolder(), [&session](const std::string& driver) {
                                       session.showMask("Формирую завку для водителя: " + driver);
                                       session.flush();
                                   });
    dataview::sendDownload(session, file);
}

void downloadDriverTotals(Tframe_orders& frame) {
    auto& module = host::TUniMainModule::of(frame);
    // The writer gets the connection, the read transaction and the selection, and reads its own
    // data instead of using the rows of the list.
    dataview::sendDownload(
        frame.session(),
        sheets::writeDriverTotals(module.con(), module.trRead, selectionOf(frame),
                                  reportTime(module.formats()), frame.session().cacheFolder()));
}

void downloadOrdersWorkbook(Tframe_orders& frame) {
    if (frame.orders().isEmpty()) {
        dataview::sendDownload(frame.session(), std::nullopt);
        return;
    }
    web::Session& session = frame.session();
    auto& module = host::TUniMainModule::of(frame);
    xls::Workbook book;
    // The sheet follows the grid: its fields come from shownFields and its heading from the grid
    // title, which holds the range last shown.
    const auto file = sheets::writeOrdersWorkbook(
        book, frame.orders(), dataview::shownFields(frame.grid()), frame.grid().title(),
        reportTime(module.formats()), session.cacheFolder());
    dataview::sendDownload(session, file);
}

}  // namespace orders
