// The health check's database probe against a Firebird server of the test's own: reachable
// while the server answers, "unreachable" at its time limit when the server hangs (never
// later), and reachable again once the server is back, on a new attachment.
#include "host/health_probe.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <thread>

#include "tests/support/firebird_server.h"

namespace {

using namespace std::chrono_literals;
using test_support::FirebirdServer;

// Whether `holds` comes true within `patience`, asking every 100 ms.
bool eventually(const std::function<bool()>& holds, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

TEST(HealthProbe, FollowsTheDatabaseAndAnswersAHangingServerAtItsLimit) {
    ASSERT_EQ(FirebirdServer::unavailableReason(), "");
    FirebirdServer server;
    const auto settings = server.settings(server.folder() / "health.fdb");
    db::Connection::createDatabase(settings);
    const auto sessions = std::make_shared<db::AttachmentLimit>(8, 100ms);
    sessions->take();
    // Every check asks the database afresh: no result is reused.
    host::HealthProbe probe(settings, sessions, 1s, 0ms);

    const auto first = probe.check();
    EXPECT_TRUE(first.reachable);
    EXPECT_EQ(first.attachmentsInUse, 1U);

    ASSERT_EQ(::kill(server.pid(), SIGSTOP), 0);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_FALSE(probe.check().reachable);
    EXPECT_FALSE(probe.check().reachable) << "asked again while the check is stuck";
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 2500ms) << "answered at the limit";
    ASSERT_EQ(::kill(server.pid(), SIGCONT), 0);
    EXPECT_TRUE(eventually([&] { return probe.check().reachable; }, 5s));

    server.kill();
    EXPECT_TRUE(eventually([&] { return !probe.check().reachable; }, 5s));
    server.start();
    EXPECT_TRUE(eventually([&] { return probe.check().reachable; }, 10s));
    sessions->give();
}

}  // namespace
