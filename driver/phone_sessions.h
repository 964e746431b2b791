#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace db {
class Connection;
}

namespace driver {

// The signed-in user of a phone, as the database says it is now: active and linked to a
// driver.
struct PhoneUser {
    std::int32_t userId = 0;
    std::int32_t driverId = 0;
    std::string userName;
    std::string driverName;
};

// Phones' sign-ins, kept in the database so that any server instance answers any phone. A
// phone holds a random token; the database holds only the token's SHA-256. A sign-in ends
// when the phone signs out, when it was not heard of for `idleTimeout`, and at once when its
// user is deactivated or no longer linked to a driver.
class PhoneSessions {
public:
    explicit PhoneSessions(std::chrono::milliseconds idleTimeout) : idleTimeout_(idleTimeout) {}

    // A new token for `userId`.
    std::string open(db::Connection& connection, std::int32_t userId) const;
    // The user of `token`, or nothing; notes that the phone was heard of.
    std::optional<PhoneUser> find(db::Connection& connection, const std::string& token) const;
    void close(db::Connection& connection, const std::string& token) const;

private:
    std::chrono::milliseconds idleTimeout_;
};

// The token of an "Authorization: Bearer <token>" header; empty when there is none.
std::string bearerToken(std::string_view header);

}  // namespace driver
