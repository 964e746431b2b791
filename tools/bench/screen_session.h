#pragma once

#include <boost/json.hpp>
#include <memory>

#include "db/pool.h"
#include "host/main_module.h"
#include "host/schema/create_database.h"
#include "tests/support/test_session.h"
#include "tools/bench/demo_database.h"
#include "web/frame_registry.h"

namespace bench {

// A session over the demo database with an empty, shown host form, driven as the browser
// drives it: the screen under measurement is added to host().
class ScreenSession {
public:
    explicit ScreenSession(const DemoDatabase& database)
        : pool_(host::schema::connectionSettings(database.settings()), 2),
          test_([this](web::Session& session) {
              host::SessionServices services;
              services.pool = &pool_;
              services.frames = &frames_;
              session.setData(std::make_unique<host::TUniMainModule>(services));
              host_ = &session.addForm<web::Form>();
          }) {
        test_.open();
    }

    web::Form& host() { return *host_; }
    web::TestSession& test() { return test_; }
    // Answers what the server has queued for the page (a heartbeat's reply).
    boost::json::array flush() {
        return test_.sendEvents(boost::json::array{
            boost::json::object{{"target", "session"}, {"name", "heartbeat"}, {"params", {}}}});
    }

private:
    db::ConnectionPool pool_;
    web::FrameRegistry frames_;
    web::Form* host_ = nullptr;
    web::TestSession test_;
};

}  // namespace bench
