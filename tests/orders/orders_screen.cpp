#include "tests/orders/orders_screen.h"

#include "web/controls/form.h"

namespace orders_test {

OrdersScreen::OrdersScreen()
    : pool_(std::make_unique<db::ConnectionPool>(database_.connection().settings(), 2)) {
    test_ = std::make_unique<web::TestSession>([this](web::Session& session) {
        host::SessionServices services;
        services.pool = pool_.get();
        services.frames = &frames_;
        session.setData(std::make_unique<host::TUniMainModule>(services));
        host_ = &session.addForm<web::Form>();
        host_->show();
    });
    test_->open();
}

OrdersScreen::~OrdersScreen() {
    test_.reset();
}

Tframe_orders& OrdersScreen::openOrders(const std::string& layoutCookie) {
    closeOrders();
    frame_ = &host_->add<Tframe_orders>();
    test_->send(frame_->grid(), "layout", {{"text", layoutCookie}});
    return *frame_;
}

boost::json::array OrdersScreen::closeOrders() {
    if (frame_ == nullptr) {
        return {};
    }
    host_->removeChild(*frame_);
    frame_ = nullptr;
    // An event of its own carries the operations recorded while the frame went away.
    return test_->sendEvents(boost::json::array{
        boost::json::object{{"target", "session"}, {"name", "heartbeat"}, {"params", {}}}});
}

void OrdersScreen::addOrder(int id, int client, int dayOffset, int dqty, int rqty, int pqty,
                            double price, int payment, int state) {
    database_.execute(
        "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, PRICE, "
        "ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD) "
        "select :id, 'T-' || :id, dateadd(:d day to current_date), c.ID, c.PINCD, :dq, :rq, "
        ":pq, :price, 1, :st, :pay, c.IDDRIVER, 1, current_timestamp, 1 "
        "from TB_CLIENTS c where c.ID = :client",
        {{"id", id},
         {"d", dayOffset},
         {"dq", dqty},
         {"rq", rqty},
         {"pq", pqty},
         {"price", price},
         {"st", state},
         {"pay", payment},
         {"client", client}});
}

}  // namespace orders_test
