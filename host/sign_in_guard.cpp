/*
 * Keeps failure counts in three tables, keyed by login with address, by address and by login, and
 * turns them into waiting times. A sign-in asks waitFor before checking the password and
 * afterwards reports its result through SignInOutcome, which logs it and updates the guard.
 * Nothing here blocks by itself: the caller has to honour the wait. One mutex covers the three
 * tables. SignInOutcome holds references to the login and address, so both strings must outlive
 * it.
 */
#include "host/sign_in_guard.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace host {
namespace {

// A login and an address as one key; a line break is in neither.
std::string pairKey(const std::string& login, const std::string& address) {
    return login + '\n' + address;
}

}  // namespace

std::chrono::seconds SignInGuard::waitFor(const std::string& login, const std::string& address,
                                          Clock::time_point now) {
    // The helpers remaining and count take no lock themselves and rely on this one; locking again
    // inside them would deadlock.
    std::lock_guard lock(mutex_);
    auto wait = std::max(remaining(pairs_, pairKey(login, address), now),
                         remaining(addresses_, address, now));
    // Only an address that has failed feels a login's slowdown: the real user elsewhere
    // is never held back by someone else's guesses.
    if (const auto failedHere = addresses_.find(address);
        failedHere != addresses_.end() && failedHere->second.failures > 0) {
        wait = std::max(wait, remaining(logins_, login, now));
    }
    return wait;
}

void SignInGuard::failed(const std::string& login, const std::string& address,
                         Clock::time_point now) {
    std::lock_guard lock(mutex_);
    count(pairs_, pairKey(login, address), rules_.freeFailuresPerLogin, rules_.longestDelay, now);
    count(addresses_, address, rules_.freeFailuresPerAddress, rules_.longestDelay, now);
    // The login's count is kept because it also decides whether to log below.
    const int acrossAddresses =
        count(logins_, login, rules_.freeFailuresAcrossAddresses, rules_.longestSlowdown, now);
    // Warns at the first failure past the free ones and then once per hundred, so with 20 free at
    // 21, 121, 221, which keeps a long series from filling the log.
    if (acrossAddresses > rules_.freeFailuresAcrossAddresses &&
        (acrossAddresses - rules_.freeFailuresAcrossAddresses) % 100 == 1) {
        spdlog::warn("sign-in of '{}' failed {} times lately, from several addresses: slowed down",
                     loggableLogin(login), acrossAddresses);
    }
}

void SignInGuard::succeeded(const std::string& login, const std::string& address) {
    std::lock_guard lock(mutex_);
    pairs_.erase(pairKey(login, address));
    logins_.erase(login);
}

void SignInGuard::lift(const std::string& login) {
    std::lock_guard lock(mutex_);
    logins_.erase(login);
    // The line break belongs to the prefix, so lifting "ann" leaves the records of "anna" alone.
    const std::string prefix = login + '\n';
    std::erase_if(pairs_, [&](const auto& entry) { return entry.first.starts_with(prefix); });
}

std::chrono::seconds SignInGuard::remaining(const Records& records, const std::string& key,
                                            Clock::time_point now) const {
    // Looks up with find, so that merely asking adds no record.
    const auto found = records.find(key);
    if (found == records.end() || found->second.lockedUntil <= now) {
        return std::chrono::seconds(0);
    }
    // Rounded up: 200 ms left gives 1 s, since zero would tell the caller it may try now.
    return std::chrono::ceil<std::chrono::seconds>(found->second.lockedUntil - now);
}

int SignInGuard::count(Records& records, const std::string& key, int freeFailures,
                       std::chrono::seconds longest, Clock::time_point now) {
    // The table is swept only when full, which spares ordinary failures the scan. Sweeping comes
    // before the reference to this key's record is taken, because it may erase that very record.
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
    // After a long enough quiet time counting starts afresh. A new record has a count of zero
    // whichever way this test goes.
    if (now - record.lastFailure > rules_.forgetAfter) {
        record.failures = 0;
    }
    record.lastFailure = now;
    const int failures = ++record.failures;
    // With 5 free failures the sixth waits 1 s, the seventh 2 s and the eighth 4 s; the fifteenth
    // would wait 512 s and is cut to 300 s.
    const int beyond = failures - freeFailures;
    if (beyond <= 0) {
        return failures;
    }
    auto delay = longest;
    // Limits the shift to 29 bits; further failures take the cap directly, so a growing count
    // cannot overflow the factor.
    if (beyond <= 30) {
        delay = std::min(longest, rules_.firstDelay * (std::int64_t{1} << (beyond - 1)));
    }
    record.lockedUntil = now + delay;
    return failures;
}

void SignInOutcome::succeeded(std::string_view note) const {
    if (note.empty()) {
        spdlog::info("{} of '{}' from {} succeeded", kind_, loggableLogin(login_), address_);
    } else {
        spdlog::info("{} of '{}' from {}: {}", kind_, loggableLogin(login_), address_, note);
    }
    if (guard_ != nullptr) {
        guard_->succeeded(login_, address_);
    }
}

void SignInOutcome::failed() const {
    spdlog::warn("{} of '{}' from {} failed", kind_, loggableLogin(login_), address_);
    if (guard_ != nullptr) {
        guard_->failed(login_, address_);
    }
}

void SignInOutcome::refused(std::string_view why) const {
    spdlog::warn("{} of '{}' from {} refused: {}", kind_, loggableLogin(login_), address_, why);
}

std::string loggableLogin(std::string_view login) {
    std::string result;
    for (const char c : login.substr(0, 64)) {
        // The cast keeps UTF-8 bytes above 0x7f from looking negative, and so like control
        // characters, where char is signed. Replacing line breaks stops a login from starting a
        // log line of its own.
        result.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
    }
    return result;
}

}  // namespace host
