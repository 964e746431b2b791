#include "web/session_manager.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <boost/asio/post.hpp>

#include "web/instance_tag.h"
#include "web/random_token.h"

namespace web {

SessionEntry::SessionEntry(std::unique_ptr<Session> s, boost::asio::any_io_executor workers)
    : session(std::move(s)),
      strand(boost::asio::make_strand(workers)),
      lastSeen(steadyMilliseconds()),
      loadedAt(lastSeen) {}

void SessionEntry::touch() {
    lastSeen = steadyMilliseconds();
}

SessionManager::SessionManager(boost::asio::any_io_executor workers, Options options)
    : workers_(std::move(workers)), options_(std::move(options)) {}

SessionManager::~SessionManager() {
    endAll();
}

std::shared_ptr<SessionEntry> SessionManager::create(const std::string& browserId,
                                                     const std::string& remoteAddress) {
    SessionOptions sessionOptions{tagged(options_.instance, randomToken()), browserId,
                                  options_.urlPath, options_.cacheRoot, options_.instance};
    auto session = std::make_unique<Session>(std::move(sessionOptions));
    session->setRemoteAddress(remoteAddress);
    session->setStarter(options_.starter);
    auto entry = std::make_shared<SessionEntry>(std::move(session), workers_);
    std::vector<std::shared_ptr<SessionEntry>> displaced;
    {
        std::lock_guard lock(mutex_);
        displaced = makeRoomFor(browserId, remoteAddress);
        entry->created = ++nextCreated_;
        sessions_[entry->session->token()] = entry;
        // One line now and then, not one per session, however hard the page is hammered.
        if (!displaced.empty() && (displaced_ += displaced.size()) % 1000 == displaced.size()) {
            spdlog::warn("too many sessions nobody signed in to: the oldest end ({} so far)",
                         displaced_);
        }
    }
    for (auto& old : displaced) {
        retire(std::move(old));
    }
    return entry;
}

namespace {

// A page nobody signed in to, as the bounds see it at one moment.
struct Candidate {
    // Which pages end first: pages that failed to sign in, then pages that never sent an
    // event (past their first moment), then the rest by how long they stay in use.
    enum Rank { Guessing, NeverUsed, InUse } rank;
    int failedSignIns;
    std::int64_t lastEvent;
    std::int64_t inUseUntil;
    std::uint64_t created;
    SessionEntry* entry;
};

bool endsBefore(const Candidate& a, const Candidate& b) {
    if (a.rank != b.rank) {
        return a.rank < b.rank;
    }
    if (a.rank == Candidate::Guessing) {
        if (a.failedSignIns != b.failedSignIns) {
            return a.failedSignIns > b.failedSignIns;
        }
        if (a.lastEvent != b.lastEvent) {
            return a.lastEvent < b.lastEvent;
        }
    }
    if (a.rank == Candidate::InUse && a.inUseUntil != b.inUseUntil) {
        return a.inUseUntil < b.inUseUntil;
    }
    return a.created < b.created;
}

Candidate candidateOf(SessionEntry& entry, std::int64_t now,
                      const SessionManager::Options& options) {
    Candidate candidate{Candidate::InUse, entry.session->failedSignIns(),
                        entry.lastEvent,  0,
                        entry.created,    &entry};
    const std::int64_t busySignInAt = entry.session->busySignInAt();
    if (candidate.lastEvent == 0) {
        candidate.inUseUntil = entry.loadedAt + options.briefUse.count();
    } else if (busySignInAt >= candidate.lastEvent) {
        // The page's latest event was a sign-in the server was too busy to check.
        candidate.inUseUntil = busySignInAt + options.briefUse.count();
    } else {
        candidate.inUseUntil = candidate.lastEvent + options.recentActivity.count();
    }
    if (candidate.failedSignIns > 0) {
        candidate.rank = Candidate::Guessing;
    } else if (candidate.lastEvent == 0 && candidate.inUseUntil <= now) {
        candidate.rank = Candidate::NeverUsed;
    }
    return candidate;
}

}  // namespace

std::vector<std::shared_ptr<SessionEntry>> SessionManager::makeRoomFor(
    const std::string& browserId, const std::string& remoteAddress) {
    std::vector<std::shared_ptr<SessionEntry>> displaced;
    const auto now = steadyMilliseconds();
    // Each bound in turn: the sessions it counts, and how many of them may stay besides the
    // new one.
    const auto enforce = [&](auto counts, std::size_t bound, bool spareInUse) {
        // Failed sign-ins and the last event change while this runs (other pages' requests
        // run without the lock): the order is decided on a copy taken once, since a sort
        // whose keys move under it may run past the ends of its range.
        std::vector<Candidate> counted;
        for (const auto& [token, entry] : sessions_) {
            if (!entry->session->signedIn() && counts(*entry->session)) {
                counted.push_back(candidateOf(*entry, now, options_));
            }
        }
        if (counted.size() < bound) {
            return;
        }
        std::ranges::sort(counted, endsBefore);
        std::size_t excess = counted.size() + 1 - bound;
        for (const Candidate& candidate : counted) {
            if (excess == 0) {
                break;
            }
            if (spareInUse && candidate.rank == Candidate::InUse && candidate.inUseUntil > now) {
                break;  // the rest are in use even longer
            }
            const auto found = sessions_.find(candidate.entry->session->token());
            displaced.push_back(std::move(found->second));
            sessions_.erase(found);
            --excess;
        }
    };
    // One browser or one address ends only its own pages, however lately used.
    enforce([&](const Session& s) { return s.browserId() == browserId; },
            options_.unsignedPerBrowser, false);
    enforce([&](const Session& s) { return s.remoteAddress() == remoteAddress; },
            options_.unsignedPerAddress, false);
    enforce([](const Session&) { return true; }, options_.unsignedTotal, true);
    return displaced;
}

std::shared_ptr<SessionEntry> SessionManager::find(const std::string& token,
                                                   const std::string& browserId) {
    std::lock_guard lock(mutex_);
    const auto found = sessions_.find(token);
    if (found == sessions_.end() || found->second->session->browserId() != browserId) {
        return nullptr;
    }
    return found->second;
}

void SessionManager::end(const std::string& token, const std::string& browserId) {
    std::shared_ptr<SessionEntry> entry;
    {
        std::lock_guard lock(mutex_);
        const auto found = sessions_.find(token);
        if (found == sessions_.end() || found->second->session->browserId() != browserId) {
            return;
        }
        entry = std::move(found->second);
        sessions_.erase(found);
    }
    retire(std::move(entry));
}

void SessionManager::endNow(const std::string& token) {
    std::shared_ptr<SessionEntry> entry;
    {
        std::lock_guard lock(mutex_);
        const auto found = sessions_.find(token);
        if (found == sessions_.end()) {
            return;
        }
        entry = std::move(found->second);
        sessions_.erase(found);
    }
    retire(std::move(entry));
}

void SessionManager::endIdle() {
    const auto now = steadyMilliseconds();
    std::vector<std::shared_ptr<SessionEntry>> idle;
    std::size_t left = 0;
    {
        std::lock_guard lock(mutex_);
        for (auto it = sessions_.begin(); it != sessions_.end();) {
            const auto& entry = it->second;
            const auto timeout =
                entry->session->signedIn() ? options_.pageTimeout : options_.idleTimeout;
            if (entry->busy == 0 && now - entry->lastSeen > timeout.count()) {
                idle.push_back(std::move(it->second));
                it = sessions_.erase(it);
            } else {
                ++it;
            }
        }
        left = sessions_.size();
    }
    if (!idle.empty()) {
        // One line per check: a flood of abandoned pages must not flood the log too.
        spdlog::info(
            "{} session(s) ended after their page was silent for their time-out; {} "
            "still open",
            idle.size(), left);
    }
    for (auto& entry : idle) {
        retire(std::move(entry));
    }
}

void SessionManager::retire(std::shared_ptr<SessionEntry> entry) {
    {
        std::lock_guard lock(retiringMutex_);
        ++retiring_;
    }
    // Queued behind any running request of the session, so its objects never die mid-event.
    boost::asio::post(entry->strand, [this, entry] {
        try {
            entry->session->shutdown();
        } catch (const std::exception& error) {
            spdlog::error("ending a session failed: {}", error.what());
        } catch (...) {
            spdlog::error("ending a session failed");
        }
        std::lock_guard lock(retiringMutex_);
        if (--retiring_ == 0) {
            retired_.notify_all();
        }
    });
}

void SessionManager::endAll() {
    std::unordered_map<std::string, std::shared_ptr<SessionEntry>> all;
    {
        std::lock_guard lock(mutex_);
        all.swap(sessions_);
    }
    for (auto& [token, entry] : all) {
        retire(std::move(entry));
    }
    std::unique_lock lock(retiringMutex_);
    retired_.wait(lock, [this] { return retiring_ == 0; });
}

std::optional<Download> SessionManager::findDownload(const std::string& token,
                                                     const std::string& browserId) const {
    std::lock_guard lock(mutex_);
    for (const auto& [sessionToken, entry] : sessions_) {
        if (entry->session->browserId() == browserId) {
            if (auto download = entry->session->findDownload(token)) {
                return download;
            }
        }
    }
    return std::nullopt;
}

std::size_t SessionManager::count() const {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

}  // namespace web
