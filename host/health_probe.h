#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "db/attachment_limit.h"
#include "db/connection.h"
#include "web/server.h"

namespace host {

// The database check behind <path>/healthz: a trivial statement on an attachment of its own
// (never a session's, and outside the sessions' attachment limit), which must answer within
// `limit`, so that the proxy in front soon stops sending newcomers to an instance that cannot
// reach its database. The statement runs on a thread of the probe's own: a check stuck in the
// network is answered "unreachable" when its time is up, and callers meanwhile share it
// instead of piling up more.
class HealthProbe {
public:
    HealthProbe(db::ConnectionSettings settings,
                std::shared_ptr<const db::AttachmentLimit> sessions,
                std::chrono::milliseconds limit = std::chrono::seconds(2),
                // A result this young answers the next check too: the proxy asks every couple
                // of seconds, from each of its processes.
                std::chrono::milliseconds reuse = std::chrono::seconds(1));
    ~HealthProbe();
    HealthProbe(const HealthProbe&) = delete;
    HealthProbe& operator=(const HealthProbe&) = delete;

    // The database's state now: a result younger than `reuse` is reused, else a check runs
    // and is waited for at most `limit`.
    web::DatabaseHealth check();

private:
    using Clock = std::chrono::steady_clock;
    void serve();
    bool statementAnswers();

    db::Connection connection_;
    std::shared_ptr<const db::AttachmentLimit> sessions_;
    const std::chrono::milliseconds limit_;
    const std::chrono::milliseconds reuse_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool wanted_ = false;   // a check was asked for and has not started
    bool running_ = false;  // a check is asked for or running
    bool stopping_ = false;
    bool lastAnswered_ = false;
    Clock::time_point startedAt_;
    Clock::time_point finishedAt_;
    std::thread thread_;
};

}  // namespace host
