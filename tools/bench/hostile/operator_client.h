#pragma once

#include <cstdint>
#include <string>

#include "tools/bench/sessions/bench_client.h"

namespace bench {

// The one operator of the hostile benchmark: signs in as the administrator, opens the orders
// register and turns its pages, one event per turn, from loopback address `source`.
class OperatorClient {
public:
    OperatorClient(std::uint16_t port, const std::string& password, const std::string& source);
    // Turns to the next page (back to the first after the last); returns the event's
    // round trip in milliseconds. Throws when the server answers with an error.
    double turnPage();
    int pages() const { return pages_; }
    // Types `text` into the register's search box: the list is read again from the database.
    // Throws when the server answers with an error.
    void search(const std::string& text);
    // Asks for the orders workbook; returns its download link.
    std::string downloadOrders();
    // Opens the order under the register's cursor, sets its note for the driver and its
    // delivered bottles, and saves it. Throws when the server answers with an error.
    void editOrder(const std::string& remark, int bottles);
    // The page's connection: its session token, its instance, a heartbeat of its own.
    BrowserClient& client() { return client_; }

private:
    BrowserClient client_;
    std::string grid_;
    std::string search_;
    std::string download_;
    std::string edit_;
    int pages_ = 1;
    int page_ = 0;
};

}  // namespace bench
