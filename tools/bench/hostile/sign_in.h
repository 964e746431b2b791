#pragma once

#include <boost/json.hpp>
#include <string>

#include "tools/bench/sessions/bench_client.h"

namespace bench {

// A new session's login form, as a browser fills it: the login, the password, the button.
class LoginForm {
public:
    // Opens the page on `page` (a fresh client) and takes the form it shows.
    explicit LoginForm(BrowserClient& page);

    struct Outcome {
        bool signedIn = false;
        // The server answered "Сервер занят" (no attachment or password check free now).
        bool busy = false;
        // Everything the sign-in created (the main form's components once signed in).
        boost::json::array ops;
    };
    // Types `login` and `password` and clicks the button. Throws when the server answers with
    // an error or the connection fails.
    Outcome submit(const std::string& login, const std::string& password);

private:
    BrowserClient& page_;
    boost::json::array form_;
};

// A local loopback address 127.b.c.d, for clients that must come from addresses of their own.
std::string loopbackAddress(int b, int c, int d);

}  // namespace bench
