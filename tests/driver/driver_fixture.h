#pragma once

#include <boost/json.hpp>
#include <memory>
#include <string>

#include "db/pool.h"
#include "driver/driver_service.h"
#include "host/sign_in_guard.h"
#include "tests/support/test_database.h"

namespace test_support {

// The fixture database with the driver's day set up: users "petrov" (driver 1) and
// "sidorov" (driver 2), both with password kDriverPassword, office user "oper"; today's
// orders 101 (client 1, region Центральный), 102 (client 2, Заречный), 103 (client 5,
// Центральный) of driver 1, 104 (client 4) of driver 2, and 105, driver 1's order of
// yesterday. The phone interface is called directly, as the server would.
class DriverFixture {
public:
    static constexpr const char* kDriverPassword = "Водитель-1";

    DriverFixture();

    struct Reply {
        unsigned status = 0;
        boost::json::object body;
    };
    Reply call(const std::string& method, const std::string& path, const std::string& token = {},
               const boost::json::object* body = nullptr, const std::string& address = "10.0.0.7");
    // A sign-in's token; fails the test when it is refused.
    std::string signIn(const std::string& login);
    // Today's stop of `order` as the phone gets it.
    boost::json::object stopOf(const std::string& token, int order);
    // A "Доставлено" of `order` with the version the phone saw.
    boost::json::object delivered(const std::string& actionId, int order,
                                  const std::string& version, int bottles = 2);

    TestDatabase database;
    // The office's throttle, its first hold long enough to outlast a slow password check.
    host::SignInGuard signIns{host::SignInGuard::Rules{.firstDelay = std::chrono::seconds(600)}};
    std::unique_ptr<db::ConnectionPool> pool;
    std::unique_ptr<driver::DriverService> service;
};

}  // namespace test_support
