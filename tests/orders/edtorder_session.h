#pragma once

#include <boost/json.hpp>
#include <memory>
#include <string>

#include "db/pool.h"
#include "host/main_module.h"
#include "tests/schema/test_database.h"
#include "web/frame_registry.h"
#include "web/test_session.h"

namespace orders_test {

// A session signed in as the admin user (ID 1) on a fresh fixture database, driven through
// the browser's event path.
class SessionFixture {
public:
    SessionFixture();
    ~SessionFixture();

    schema_test::TestDatabase database;
    web::TestSession test;
    host::TUniMainModule& module() { return test.session().data<host::TUniMainModule>(); }

    // Sends a value the user typed or picked, as the browser reports it.
    boost::json::array input(const web::Component& control, boost::json::value value);
    boost::json::array inputText(const web::Component& control, const std::string& text) {
        return input(control, boost::json::value(boost::json::string(text)));
    }
    boost::json::array click(const web::Component& control);

    // The single operation of `kind` in `ops`; fails the test when there is not exactly one.
    static boost::json::object only(const boost::json::array& ops, std::string_view kind);

    // An ISO date "yyyy-mm-dd" of the database's CURRENT_DATE plus `days`.
    std::string isoDate(int days);

private:
    web::FrameRegistry frames_;
    std::unique_ptr<db::ConnectionPool> pool_;
};

}  // namespace orders_test
