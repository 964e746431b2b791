#pragma once

#include <boost/json.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "db/pool.h"
#include "host/main_module.h"
#include "host/schema/create_database.h"
#include "tests/support/test_session.h"
#include "tools/bench/demo_database.h"
#include "tools/bench/figure.h"
#include "web/event_gate.h"
#include "web/frame_registry.h"

namespace bench {

// A session over the demo database, signed in as the administrator, with a shown host form,
// driven as the browser drives it: the screen under measurement is added to host(). Every
// event goes through the event gate and must be let through and handled without an error;
// otherwise the step did not happen and the benchmark fails (NotMeasured).
class ScreenSession {
public:
    explicit ScreenSession(const DemoDatabase& database)
        : pool_(host::schema::connectionSettings(database.settings()), 2),
          test_([this](web::Session& session) {
              host::SessionServices services;
              services.pool = &pool_;
              services.frames = &frames_;
              auto module = std::make_unique<host::TUniMainModule>(services);
              module->UserId = 1;  // the demo database's administrator
              module->RoleId = 1;
              session.setData(std::move(module));
              session.markSignedIn();
              host_ = &session.addForm<web::Form>();
              host_->show();  // events reach only controls on the page
          }) {
        checked(test_.open(), "the page's first request");
    }

    web::Form& host() { return *host_; }
    web::TestSession& test() { return test_; }

    // Sends an event as the browser would; returns the operations of the reply.
    boost::json::array send(const web::Component& target, std::string_view name,
                            boost::json::object params = {}) {
        const std::string step = "event '" + std::string(name) + "' to '" + target.name() + "'";
        const auto refusal = web::eventRefusal(test_.session(), target, name);
        require(!refusal,
                step + " refused by the event gate: " + std::string(refusal.value_or("")));
        return checked(test_.send(target, name, std::move(params)), step);
    }
    // Answers what the server has queued for the page (a heartbeat's reply).
    boost::json::array flush() {
        return checked(test_.sendEvents(boost::json::array{boost::json::object{
                           {"target", "session"}, {"name", "heartbeat"}, {"params", {}}}}),
                       "a heartbeat");
    }

private:
    static boost::json::array checked(boost::json::array ops, const std::string& step) {
        for (const auto& error : web::TestSession::opsOf(ops, "error")) {
            require(false, step + " answered with an error: " + boost::json::serialize(error));
        }
        for (const auto& end : web::TestSession::opsOf(ops, "end")) {
            require(false, step + " ended the session: " + boost::json::serialize(end));
        }
        return ops;
    }

    db::ConnectionPool pool_;
    web::FrameRegistry frames_;
    web::Form* host_ = nullptr;
    web::TestSession test_;
};

}  // namespace bench
