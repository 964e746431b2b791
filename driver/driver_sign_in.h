#pragma once

#include <cstdint>
#include <string>

#include "host/password.h"

namespace db {
class Connection;
}
namespace host {
class SignInGuard;
class PasswordCheckSlots;
}  // namespace host

namespace driver {

// What a phone's sign-in came to.
struct SignInResult {
    enum class Kind { SignedIn, Throttled, Busy, Wrong, Inactive, NotADriver };
    Kind kind = Kind::Wrong;
    std::int32_t userId = 0;
    std::string message;  // the text the phone shows when it is refused
};

// Checks a phone's login and password as the office sign-in does: the same throttle per login
// and address, the same bounded password checks, Argon2id hashes or the legacy scrambled
// form. Only a user linked to a driver signs in here; office users are refused.
class DriverSignIn {
public:
    DriverSignIn(host::SignInGuard* guard, host::PasswordCheckSlots* checks,
                 host::ScramblerKeys scrambler)
        : guard_(guard), checks_(checks), scrambler_(scrambler) {}

    SignInResult check(db::Connection& connection, const std::string& login,
                       const std::string& password, const std::string& address) const;

private:
    SignInResult verify(db::Connection& connection, const std::string& login,
                        const std::string& password) const;

    host::SignInGuard* guard_;
    host::PasswordCheckSlots* checks_;
    host::ScramblerKeys scrambler_;
};

}  // namespace driver
