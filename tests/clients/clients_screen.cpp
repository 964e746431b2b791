#include "tests/clients/clients_screen.h"

#include "web/controls/form.h"

namespace clients_test {

ClientsScreen::ClientsScreen()
    : pool_(std::make_unique<db::ConnectionPool>(database_.connection().settings(), 2)) {
    test_ = std::make_unique<web::TestSession>([this](web::Session& session) {
        host::SessionServices services;
        services.pool = pool_.get();
        services.frames = &frames_;
        session.setData(std::make_unique<host::TUniMainModule>(services));
        session.data<host::TUniMainModule>().UserId = 1;
        auto& host = session.addForm<web::Form>();
        host.show();  // events reach only controls on the page
        frame_ = &host.add<Tframe_customers>();
    });
    test_->open();
}

ClientsScreen::~ClientsScreen() {
    test_.reset();
}

boost::json::array ClientsScreen::search(const std::string& text) {
    return test_->send(named("undtSearch"), "value", {{"value", text}});
}

boost::json::array ClientsScreen::showMe(int index) {
    return test_->send(named("UniPopupMenu1"), "click", {{"item", index}});
}

void ClientsScreen::select(std::size_t row) {
    test_->send(frame_->grid(), "select", {{"row", static_cast<std::int64_t>(row)}});
}

boost::json::array ClientsScreen::click(std::string_view buttonName) {
    return test_->send(named(buttonName), "click");
}

std::vector<int> ClientsScreen::listedIds() {
    std::vector<int> ids;
    db::Query& clients = frame_->clients();
    const auto id = clients.field("IDCLIENT").index();
    for (std::size_t row = 0; row < clients.recordCount(); ++row) {
        ids.push_back(static_cast<int>(clients.value(row, id).toInt64()));
    }
    return ids;
}

void ClientsScreen::addOrder(int id, int client, int dayOffset, int dqty, int rqty, int pqty,
                             double price) {
    database_.execute(
        "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, PRICE, "
        "ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD) "
        "select :id, 'T-' || :id, dateadd(:d day to current_date), c.ID, c.PINCD, :dq, :rq, "
        ":pq, :price, 1, 1, 1, c.IDDRIVER, 1, current_timestamp, 1 "
        "from TB_CLIENTS c where c.ID = :client",
        {{"id", id},
         {"d", dayOffset},
         {"dq", dqty},
         {"rq", rqty},
         {"pq", pqty},
         {"price", price},
         {"client", client}});
}

}  // namespace clients_test
