/*
 * Lets tests work the report as an operator would: clicks and typed values go through the test
 * session as events, and the operations it answers with are returned for checking. Building the
 * object opens the frame; a test then makes a selection before it reads the grid's page or
 * downloads the workbook. Orders go straight into the database, so an open list shows them only
 * after it is refreshed.
 */
#include "tests/reports/report_screen.h"

#include <gtest/gtest.h>

#include "orders/ufilter.h"
#include "tests/xls/readers.h"

namespace reports_test {

namespace json = boost::json;

// The fixture runs this callback while it is being built. Were frame_ declared after the fixture,
// its nullptr initialiser would then wipe the stored pointer.
ReportScreen::ReportScreen(std::filesystem::path filesFolder)
    : fixture_({.filesFolder = std::move(filesFolder),
                .openScreen = [this](web::Form& host) { frame_ = &host.add<Tframe_report>(); }}) {}

ReportScreen::~ReportScreen() = default;

void ReportScreen::addOrder(int id, int client, const std::string& day, int delivered, int paid,
                            double price) {
    // PINCD and the driver come from the client's row, so an unknown client inserts nothing and
    // raises no error.
    fixture_.database.execute(
        "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, PRICE, "
        "ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD) "
        "select :id, 'R-' || :id, cast(:day as date), c.ID, c.PINCD, :dq, 0, :pq, :price, 1, 1, "
        "1, c.IDDRIVER, 1, current_timestamp, 1 from TB_CLIENTS c where c.ID = :client",
        {{"id", id},
         {"day", day},
         {"dq", delivered},
         {"pq", paid},
         {"price", price},
         {"client", client}});
}

json::array ReportScreen::select(const std::string& first, const std::string& last,
                                 const std::string& clientText) {
    fixture_.test.send(fixture_.test.byName("btn:Выборка . . ."), "click");
    auto& dialog = fixture_.test.session().form<orders::TfrmFilter>();
    fixture_.test.send(dialog.begdt, "value", json::object{{"value", json::string(first)}});
    fixture_.test.send(dialog.enddt, "value", json::object{{"value", json::string(last)}});
    // The client box starts ticked, so an empty text has to untick it.
    if (clientText.empty()) {
        fixture_.test.send(dialog.chkboxclient, "value", json::object{{"value", false}});
    } else {
        fixture_.test.send(dialog.cbbClient, "value",
                           json::object{{"value", json::string(clientText)}});
    }
    return fixture_.test.send(dialog.UniSFButton2, "click");
}

json::array ReportScreen::clickDownload() {
    return fixture_.test.send(fixture_.test.byName("btn:Скачать в Excel"), "click");
}

std::filesystem::path ReportScreen::downloaded(const json::array& ops) {
    return test_support::downloadedFile(fixture_.test, ops);
}

std::vector<std::string> ReportScreen::gridColumn(const std::string& field) const {
    const auto& grid = frame_->grid();
    std::size_t column = 0;
    // Cells are keyed by column position, c0, c1 and so on, so the index is found first. The field
    // must be one of the grid's columns, as only a match ends the search.
    while (grid.column(column).field != field) {
        ++column;
    }
    std::vector<std::string> texts;
    const auto& rows = grid.properties().at("page").as_object().at("rows").as_array();
    for (const auto& row : rows) {
        texts.emplace_back(row.as_object().at("c" + std::to_string(column)).as_string());
    }
    return texts;
}

std::vector<std::string> libreOfficeRows(const std::filesystem::path& file) {
    return xls::testing::haveCommand("soffice") ? xls::testing::libreOfficeCsv(file)
                                                : std::vector<std::string>{};
}

}  // namespace reports_test
