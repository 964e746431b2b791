/*
 * Drives the clients register the way a browser would: each action looks up a control by name, or
 * takes the grid, and sends it an event through the test session. The frame is created by the
 * fixture's callback.
 */
#include "tests/clients/clients_screen.h"

#include "web/controls/form.h"

namespace clients_test {

// frame_ is set to null before fixture_ runs this callback; the reverse order would wipe the
// pointer.
ClientsScreen::ClientsScreen()
    : fixture_({.filesFolder = {}, .openScreen = [this](web::Form& host) {
                    frame_ = &host.add<Tframe_customers>();
                }}) {}

ClientsScreen::~ClientsScreen() = default;

boost::json::array ClientsScreen::search(const std::string& text) {
    return fixture_.test.send(named("undtSearch"), "value", {{"value", text}});
}

boost::json::array ClientsScreen::showMe(int index) {
    return fixture_.test.send(named("UniPopupMenu1"), "click", {{"item", index}});
}

void ClientsScreen::select(std::size_t row) {
    fixture_.test.send(frame_->grid(), "select", {{"row", static_cast<std::int64_t>(row)}});
}

boost::json::array ClientsScreen::click(std::string_view buttonName) {
    return fixture_.test.send(named(buttonName), "click");
}

// Walks the query's records, not the grid's visible page.
std::vector<int> ClientsScreen::listedIds() {
    std::vector<int> ids;
    db::Query& clients = frame_->clients();
    const auto id = clients.field("IDCLIENT").index();
    for (std::size_t row = 0; row < clients.recordCount(); ++row) {
        ids.push_back(static_cast<int>(clients.value(row, id).toInt64()));
    }
    return ids;
}

}  // namespace clients_test
