#include "host/sign_in_guard.h"

#include <algorithm>

namespace host {

std::chrono::seconds SignInGuard::waitFor(const std::string& login, const std::string& address,
                                          Clock::time_point now) {
    std::lock_guard lock(mutex_);
    return std::max(remaining(logins_, login, now), remaining(addresses_, address, now));
}

void SignInGuard::failed(const std::string& login, const std::string& address,
                         Clock::time_point now) {
    std::lock_guard lock(mutex_);
    count(logins_, login, rules_.freeFailuresPerLogin, now);
    count(addresses_, address, rules_.freeFailuresPerAddress, now);
}

void SignInGuard::succeeded(const std::string& login) {
    std::lock_guard lock(mutex_);
    logins_.erase(login);
}

std::chrono::seconds SignInGuard::remaining(const Records& records, const std::string& key,
                                            Clock::time_point now) const {
    const auto found = records.find(key);
    if (found == records.end() || found->second.lockedUntil <= now) {
        return std::chrono::seconds(0);
    }
    return std::chrono::ceil<std::chrono::seconds>(found->second.lockedUntil - now);
}

void SignInGuard::count(Records& records, const std::string& key, int freeFailures,
                        Clock::time_point now) {
    if (records.size() >= rules_.mostRecords) {
        std::erase_if(records, [&](const auto& entry) {
            return now - entry.second.lastFailure > rules_.forgetAfter;
        });
    }
    if (records.size() >= rules_.mostRecords) {
        // A flood of distinct names: keep only the records that hold someone back.
        std::erase_if(records, [&](const auto& entry) { return entry.second.lockedUntil <= now; });
    }
    Record& record = records[key];
    if (now - record.lastFailure > rules_.forgetAfter) {
        record.failures = 0;
    }
    record.lastFailure = now;
    const int beyond = ++record.failures - freeFailures;
    if (beyond <= 0) {
        return;
    }
    auto delay = rules_.longestDelay;
    if (beyond <= 30) {
        delay =
            std::min(rules_.longestDelay, rules_.firstDelay * (std::int64_t{1} << (beyond - 1)));
    }
    record.lockedUntil = now + delay;
}

std::string loggableLogin(std::string_view login) {
    std::string result;
    for (const char c : login.substr(0, 64)) {
        result.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
    }
    return result;
}

}  // namespace host
