#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "driver/driver_sign_in.h"
#include "driver/phone_sessions.h"
#include "web/server.h"

namespace db {
class ConnectionPool;
}

namespace driver {

// The driver's phone page and its small JSON interface, under <path>/driver. Nothing of a
// phone is kept in the server's memory: each request names its sign-in by a bearer token
// the database knows, and reads and writes only that driver's orders.
//   GET  /driver/                the page (static, its own; it works offline once loaded)
//   GET  /driver/sw.js           its service worker, which keeps the page for a reopening offline
//   POST /driver/api/signin      {login, password} → {token, user, driver}
//   POST /driver/api/signout
//   GET  /driver/api/day         today's stops of the signed-in driver
//   POST /driver/api/action      one "Доставлено"/"Не доставлено", applied once per action id
class DriverService {
public:
    struct Options {
        db::ConnectionPool* pool = nullptr;
        host::SignInGuard* signIns = nullptr;
        host::PasswordCheckSlots* passwordChecks = nullptr;
        host::ScramblerKeys scrambler;
        std::chrono::milliseconds idleTimeout{28800000};
        std::filesystem::path filesFolder;  // holds driver/index.html
    };

    explicit DriverService(Options options);

    web::HttpResponse handle(const web::PlainRequest& request) const;

    // The path the service answers under, after the application's URL path.
    static constexpr const char* kPath = "/driver";

private:
    // A file of the page's own folder (files/driver), by its fixed `name`.
    web::HttpResponse pageFile(const web::HttpRequest& request, const char* name,
                               const char* contentType) const;
    web::HttpResponse signIn(const web::PlainRequest& request) const;
    web::HttpResponse signOut(const web::HttpRequest& request) const;
    web::HttpResponse day(const web::HttpRequest& request) const;
    web::HttpResponse action(const web::HttpRequest& request) const;

    Options options_;
    PhoneSessions sessions_;
    DriverSignIn signIns_;
};

}  // namespace driver
