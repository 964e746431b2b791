#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace host {

// Slows password guessing down: after a few failed sign-ins of one login, or many from one
// address, further attempts of that login (or from that address) are refused for a while
// that doubles with each further failure, up to a cap. Another login from another address
// is never held up. Thread-safe; shared by all sessions of the process.
class SignInGuard {
public:
    using Clock = std::chrono::steady_clock;
    struct Rules {
        int freeFailuresPerLogin = 5;
        int freeFailuresPerAddress = 20;
        std::chrono::seconds firstDelay{1};
        std::chrono::seconds longestDelay{300};
        std::chrono::seconds forgetAfter{3600};  // a record this long without failures goes
        std::size_t mostRecords = 100000;        // per kind; bounds the memory a flood takes
    };

    SignInGuard() : SignInGuard(Rules{}) {}
    explicit SignInGuard(Rules rules) : rules_(rules) {}

    // How long `login` from `address` must still wait before it may try; zero: now.
    std::chrono::seconds waitFor(const std::string& login, const std::string& address,
                                 Clock::time_point now = Clock::now());
    void failed(const std::string& login, const std::string& address,
                Clock::time_point now = Clock::now());
    // The login's failures are forgotten (its address's stay: one known password does not
    // open the address to guessing at other logins).
    void succeeded(const std::string& login);

private:
    struct Record {
        int failures = 0;
        Clock::time_point lockedUntil{};
        Clock::time_point lastFailure{};
    };
    using Records = std::unordered_map<std::string, Record>;
    void count(Records& records, const std::string& key, int freeFailures, Clock::time_point now);
    std::chrono::seconds remaining(const Records& records, const std::string& key,
                                   Clock::time_point now) const;

    Rules rules_;
    std::mutex mutex_;
    Records logins_;
    Records addresses_;
};

// A login as it may appear in the log: control characters replaced, at most 64 characters.
std::string loggableLogin(std::string_view login);

}  // namespace host
