#pragma once

#include <memory>
#include <string>

#include "db/pool.h"
#include "host/main_module.h"
#include "tests/support/test_database.h"
#include "tests/support/test_session.h"

namespace shell_test {

// A test database with extra users, and sessions that run the real login → main flow.
class ShellFixture {
public:
    ShellFixture();
    ~ShellFixture();

    test_support::TestDatabase database;
    web::FrameRegistry frames;

    // Sign-in throttle of the sessions opened from now on; none by default.
    host::SignInGuard* signIns = nullptr;
    // Bound on password checks of the sessions opened from now on; none by default.
    host::PasswordCheckSlots* passwordChecks = nullptr;

    // A new session with the login form on screen, its page requested from `address`.
    std::unique_ptr<web::TestSession> openSession(const std::string& address = "127.0.0.1");
    // Types the credentials and presses "Авторизация"; returns the reply's operations.
    static boost::json::array signIn(web::TestSession& test, const std::string& login,
                                     const std::string& password);
    static host::TUniMainModule& module(web::TestSession& test);

private:
    std::unique_ptr<db::ConnectionPool> pool_;
};

}  // namespace shell_test
