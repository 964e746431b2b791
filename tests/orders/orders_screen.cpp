/*
 * Opens and closes the orders frame inside one session's host form, with frame_ null whenever no
 * frame is open.
 */
#include "tests/orders/orders_screen.h"

namespace orders_test {

OrdersScreen::OrdersScreen(const test_support::FirebirdServer* server)
    : fixture_([server] {
          test_support::SessionOptions options;
          options.server = server;
          return options;
      }()) {}

OrdersScreen::~OrdersScreen() = default;

Tframe_orders& OrdersScreen::openOrders(const std::string& layoutCookie) {
    // Does nothing when no frame is open. Otherwise the old frame goes first, and the operations
    // its closing produced are dropped here.
    closeOrders();
    frame_ = &fixture_.host().add<Tframe_orders>();
    fixture_.test.send(frame_->grid(), "layout", {{"text", layoutCookie}});
    return *frame_;
}

boost::json::array OrdersScreen::closeOrders() {
    if (frame_ == nullptr) {
        return {};
    }
    fixture_.host().removeChild(*frame_);
    frame_ = nullptr;
    // An event of its own carries the operations recorded while the frame went away.
    return fixture_.test.sendEvents(boost::json::array{
        boost::json::object{{"target", "session"}, {"name", "heartbeat"}, {"params", {}}}});
}

}  // namespace orders_test
