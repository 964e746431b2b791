#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace host {

// Slows password guessing down without letting a guesser lock the real user out:
//   - a login guessed from one address is refused there for a while after a few failures,
//     the wait doubling with each further failure, up to a cap;
//   - an address that fails at many logins is refused for any login the same way;
//   - a login failing from many addresses only slows down (a short wait, logged) for the
//     addresses that have failed; from an address that has not failed, the right password
//     always goes through.
// An administrator may lift every hold of a login. Thread-safe; shared by all sessions.
class SignInGuard {
public:
    using Clock = std::chrono::steady_clock;
    struct Rules {
        int freeFailuresPerLogin = 5;          // of one login from one address
        int freeFailuresPerAddress = 20;       // from one address, any logins
        int freeFailuresAcrossAddresses = 20;  // of one login, all addresses together
        std::chrono::seconds firstDelay{1};
        std::chrono::seconds longestDelay{300};
        std::chrono::seconds longestSlowdown{30};  // of a login failing from many addresses
        std::chrono::seconds forgetAfter{3600};    // a record this long without failures goes
        std::size_t mostRecords = 100000;          // per kind; bounds the memory a flood takes
    };

    SignInGuard() : SignInGuard(Rules{}) {}
    explicit SignInGuard(Rules rules) : rules_(rules) {}

    // How long `login` from `address` must still wait before it may try; zero: now.
    std::chrono::seconds waitFor(const std::string& login, const std::string& address,
                                 Clock::time_point now = Clock::now());
    void failed(const std::string& login, const std::string& address,
                Clock::time_point now = Clock::now());
    // The login's failures from `address` and across addresses are forgotten (the address's
    // own stay: one known password does not open the address to guessing at other logins).
    void succeeded(const std::string& login, const std::string& address);
    // Lifts every hold of `login` (an administrator's decision).
    void lift(const std::string& login);

private:
    struct Record {
        int failures = 0;
        Clock::time_point lockedUntil{};
        Clock::time_point lastFailure{};
    };
    using Records = std::unordered_map<std::string, Record>;
    // The record's failure count after this one; its lock is set from `freeFailures` on.
    int count(Records& records, const std::string& key, int freeFailures,
              std::chrono::seconds longest, Clock::time_point now);
    std::chrono::seconds remaining(const Records& records, const std::string& key,
                                   Clock::time_point now) const;

    Rules rules_;
    std::mutex mutex_;
    Records pairs_;      // login and address
    Records addresses_;  // address, any login
    Records logins_;     // login, any address
};

// A login as it may appear in the log: control characters replaced, at most 64 characters.
std::string loggableLogin(std::string_view login);

// What one sign-in came to, logged alike by the office's and the phones' sign-ins and told to
// the guard (which may be null). Each line starts "<kind> of '<login>' from <address>".
class SignInOutcome {
public:
    SignInOutcome(SignInGuard* guard, std::string_view kind, const std::string& login,
                  const std::string& address)
        : guard_(guard), kind_(kind), login_(login), address_(address) {}

    // The password was right: the login's failures are forgotten. `note` ends the line
    // instead of "succeeded".
    void succeeded(std::string_view note = {}) const;
    // A wrong password: counted against the login and the address.
    void failed() const;
    // The password was right, but the sign-in is refused for `why`; nothing is counted.
    void refused(std::string_view why) const;

private:
    SignInGuard* guard_;
    std::string_view kind_;
    const std::string& login_;
    const std::string& address_;
};

}  // namespace host
