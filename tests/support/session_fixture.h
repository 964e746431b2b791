#pragma once

#include <boost/json.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "db/pool.h"
#include "host/main_module.h"
#include "tests/support/test_database.h"
#include "tests/support/test_session.h"
#include "web/controls/form.h"
#include "web/frame_registry.h"

namespace test_support {

// What a screen test's session differs in.
struct SessionOptions {
    // Where the session finds its templates and other files.
    std::filesystem::path filesFolder;
    // Opens the screen under test in the host form when the page first asks.
    std::function<void(web::Form& host)> openScreen;
    // The database is served by this server instead of embedded.
    const FirebirdServer* server = nullptr;
};

// A session signed in as the admin user (ID 1) on a fresh fixture database, driven through
// the browser's event path; its first screen is a shown host form that frames open in.
class SessionFixture {
public:
    explicit SessionFixture(SessionOptions options = {});
    ~SessionFixture();

    test_support::TestDatabase database;
    // The sessions' sign-in throttle.
    host::SignInGuard signIns;
    web::TestSession test;
    host::TUniMainModule& module() { return test.session().data<host::TUniMainModule>(); }
    web::Form& host() { return *host_; }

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

    // Adds order `id` ("T-<id>") of `client` on today + `dayOffset`, by the client's driver,
    // with the payment type and state (1 = delivered).
    void addOrder(int id, int client, int dayOffset, int dqty, int rqty, int pqty, double price,
                  int payment = 1, int state = 1);

private:
    web::FrameRegistry frames_;
    std::unique_ptr<db::ConnectionPool> pool_;
    web::Form* host_ = nullptr;
};

// The file of the one download offered in `ops` by `test`'s session, as the session would
// serve it; the test fails unless its offered name matches `pattern` and is the file's own.
std::filesystem::path downloadedFile(web::TestSession& test, const boost::json::array& ops,
                                     const std::string& pattern = ".*");

}  // namespace test_support
