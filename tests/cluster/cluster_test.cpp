// Two dropline instances behind HAProxy on one Firebird server, all on loopback, driven by
// plain HTTP as browsers would: one table of cases run in order on the same cluster, each
// leaving it as the next expects. HAProxy is required: without it the test fails.
#include "tools/bench/cluster/cluster.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <boost/json.hpp>
#include <functional>
#include <iostream>
#include <map>
#include <thread>

#include "db/statement.h"
#include "db/transaction.h"
#include "tools/bench/hostile/operator_client.h"
#include "tools/bench/hostile/sign_in.h"

namespace {

using namespace std::chrono_literals;
using bench::BrowserClient;
using bench::Cluster;
using bench::kAdminPassword;
using bench::OperatorClient;
using Clock = std::chrono::steady_clock;

// Compared as a piece of the reply, so the exact spelling and order of the fields matter.
constexpr const char* kEnded = R"({"op":"end","reason":"expired"})";

// The instance's /healthz, asked directly: {status, body}.
std::pair<unsigned, std::string> health(std::uint16_t port) {
    // Uses the instance's own port, so the answer can't come from the proxy or from the other
    // instance.
    BrowserClient client(port);
    const unsigned status = client.get("/dropline/healthz");
    return {status, client.lastReply()};
}

// Whether `holds` comes true within `patience`, asking every 100 ms.
bool eventually(const std::function<bool()>& holds, std::chrono::milliseconds patience) {
    // The condition is tried before the clock is looked at, so it runs at least once even with no
    // patience. A failing wait can overrun by one pause and one call.
    const auto deadline = Clock::now() + patience;
    while (!holds()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// Pings until the answer is not the proxy's own (502-504 while it finds out); returns the
// status and how long it took.
std::pair<unsigned, Clock::duration> settledPing(BrowserClient& page) {
    const auto started = Clock::now();
    unsigned status = 0;
    // The sleep sits in the condition behind the other tests, so it happens just before a retry
    // and not after a final answer; the comma makes it yield true. After 10 s the last proxy
    // status is returned as it is, and the caller's check on the status then fails.
    do {
        status = page.ping();
    } while (status >= 502 && status <= 504 && Clock::now() - started < 10s &&
             (std::this_thread::sleep_for(100ms), true));
    return {status, Clock::now() - started};
}

// The note for the driver that marks the order saved while its instance is killed.
constexpr const char* kKillMark = "kill-save";
// The note of the save tried while the database is down, and again once it is back.
constexpr const char* kRetryMark = "retry-save";

// The cluster is declared before the operators, so it is destroyed after them and outlives the
// clients that talk to it. The operators are held by pointer, which keeps references from signIn()
// valid while the vector grows.
class ClusterTest : public ::testing::Test {
protected:
    Cluster cluster{{"a1", "b2"}};
    std::vector<std::unique_ptr<OperatorClient>> operators;
    int nextAddress = 1;

    // A new operator through the proxy, from an address of its own.
    OperatorClient& signIn() {
        operators.push_back(std::make_unique<OperatorClient>(
            cluster.proxyPort(), kAdminPassword, bench::loopbackAddress(0, 1, nextAddress++)));
        return *operators.back();
    }
    // Goes by the instance the client remembers, so it still finds the operators of an instance
    // that has been killed. The kill and restart cases depend on that.
    std::vector<OperatorClient*> on(const std::string& tag) {
        std::vector<OperatorClient*> found;
        for (auto& op : operators) {
            if (op->client().instance() == tag) {
                found.push_back(op.get());
            }
        }
        return found;
    }
    // Holds for exactly these two tags: whatever is not a1 gives a1.
    std::string otherThan(const std::string& tag) { return tag == "a1" ? "b2" : "a1"; }
};

// The cases share one cluster and one list of operators, so they can't be reordered or run alone.
// The four sign-ins of the first case serve nearly all the later ones, and the restart case needs
// the instance the kill case took down.
TEST_F(ClusterTest, CasesThroughHaproxy) {
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    // Set by the kill case and read by the one after it, which is why it lives outside both.
    std::string victim;  // the instance killed and restarted
    const std::vector<Case> cases = {
        {"sign-ins spread over both instances",
         [&] {
             for (int i = 0; i < 4; ++i) {
                 signIn();
             }
             // Two and two is more than a check of balance: the next case expects two sessions on
             // each instance, and the kill case needs operators on both.
             EXPECT_EQ(on("a1").size(), 2U);
             EXPECT_EQ(on("b2").size(), 2U);
         }},
        {"a session's events all reach its instance",
         [&] {
             for (auto& op : operators) {
                 for (int i = 0; i < 5; ++i) {
                     EXPECT_NO_THROW(op->turnPage()) << op->client().token();
                 }
             }
             for (const char* tag : {"a1", "b2"}) {
                 const auto [status, body] = health(cluster.instance(tag).port);
                 EXPECT_EQ(status, 200U);
                 // The closing comma in the pattern keeps 2 from matching 20. A higher count would
                 // mean that some request had opened a session where it didn't belong.
                 EXPECT_NE(body.find(fmt::format(R"("instance":"{}","sessions":2,)", tag)),
                           std::string::npos)
                     << body;
             }
         }},
        {"the instances see the operator's address, not the proxy's nor a forged one",
         [&] {
             BrowserClient proxied(cluster.proxyPort(), "127.0.2.10");
             proxied.setHeader("X-Forwarded-For", "10.8.8.8");
             // A failed sign-in is used because it leaves the address in the log. The client knows
             // which instance answered, and that instance's log is the one to read.
             bench::LoginForm(proxied).submit("admin", "wrong password");
             auto& at = cluster.instance(proxied.instance());
             EXPECT_NE(at.process->log().find("sign-in of 'admin' from 127.0.2.10 failed"),
                       std::string::npos);
             EXPECT_EQ(at.process->log().find("10.8.8.8"), std::string::npos);
             // Straight to an instance, X-Forwarded-For of a stranger is ignored.
             auto& direct = cluster.instance("a1");
             BrowserClient stranger(direct.port, "127.0.2.11");
             stranger.setHeader("X-Forwarded-For", "10.9.9.9");
             bench::LoginForm(stranger).submit("admin", "wrong password");
             EXPECT_NE(direct.process->log().find("sign-in of 'admin' from 127.0.2.11 failed"),
                       std::string::npos);
             EXPECT_EQ(direct.process->log().find("10.9.9.9"), std::string::npos);
         }},
        {"a drained instance takes no new session; two tabs of one browser on both instances",
         [&] {
             OperatorClient& first = *operators.front();
             const std::string drained = first.client().instance();
             cluster.proxy().instanceState("drain " + drained);
             // The new state has to be confirmed before the next sign-in; otherwise the second tab
             // could still land on the instance being drained. The case stops here if it isn't.
             ASSERT_TRUE(cluster.proxy().waitFor(drained, "DRAIN", 5s));
             // The second tab sends the browser's cookie, which names the drained instance.
             BrowserClient second(cluster.proxyPort(), "127.0.1.1");
             second.setCookie(first.client().cookie());
             ASSERT_TRUE(bench::LoginForm(second).submit("admin", kAdminPassword).signedIn);
             EXPECT_EQ(second.instance(), otherThan(drained));
             // The compared part is 20 characters long: 17 for "dropline_browser=", two for the
             // tag and one for the dash. The cookie must now name the instance that took the
             // second tab.
             EXPECT_EQ(second.cookie().substr(0, 20),
                       "dropline_browser=" + otherThan(drained) + "-");
             // The first tab is used both before and after the second one pings, to show that the
             // changed cookie doesn't pull an open session over to the other instance.
             EXPECT_NO_THROW(first.turnPage()) << "an open session goes on on a drained instance";
             EXPECT_EQ(second.ping(), 200U);
             EXPECT_NO_THROW(first.turnPage());
             // Puts the instance back into service, since the following cases expect both to be
             // up.
             cluster.proxy().instanceState("ready " + drained);
             EXPECT_TRUE(cluster.proxy().waitFor(drained, "UP", 5s));
         }},
        {"a forged or foreign tag gets the session-ended answer and writes nothing",
         [&] {
             const auto orders = cluster.scalar("select count(*) from TB_ORDERS");
             OperatorClient& owner = *operators.front();
             const std::string token = owner.client().token();
             // A token is the instance's tag, a dash and the rest; the forgeries below reuse this
             // rest under other tags.
             const std::string rest = token.substr(token.find('-') + 1);
             // Four ways to be wrong: the real rest under the other instance's tag, under a tag no
             // instance has, with no tag at all, and a known tag with a made-up rest. All must get
             // the same answer, so the page ends properly instead of showing a proxy error.
             for (const std::string& forged : {otherThan(owner.client().instance()) + "-" + rest,
                                               "zz9-" + rest, rest, "a1-" + std::string(32, '0')}) {
                 SCOPED_TRACE(forged);
                 BrowserClient page(cluster.proxyPort(), "127.0.1.1");
                 page.setCookie(owner.client().cookie());
                 page.setToken(forged);
                 EXPECT_EQ(page.ping(), 410U);
                 EXPECT_NE(page.lastReply().find(kEnded), std::string::npos) << page.lastReply();
             }
             EXPECT_EQ(cluster.scalar("select count(*) from TB_ORDERS"), orders);
             // The forgeries carried the owner's cookie, and refusing them must not end the
             // owner's own session.
             EXPECT_NO_THROW(owner.turnPage()) << "the real page goes on";
         }},
        {"a download of a tab pinned to one instance while the browser's cookie names the other",
         [&] {
             OperatorClient& owner = *operators.front();
             const std::string url = owner.downloadOrders();
             EXPECT_TRUE(url.starts_with("/dropline/download/" + owner.client().instance() + "-"))
                 << url;
             // The browser's cookie as another tab of it opened on the other instance left it.
             const std::string cookie = owner.client().cookie();
             BrowserClient link(cluster.proxyPort(), "127.0.1.1");
             // Swaps the tag and keeps everything from the dash on, so the cookie and the address
             // in the link point to different instances. The download exists on the link's
             // instance, so the link must win.
             link.setCookie("dropline_browser=" + otherThan(owner.client().instance()) +
                            cookie.substr(cookie.find('-')));
             EXPECT_EQ(link.get(url), 200U);
             EXPECT_FALSE(link.lastReply().empty());
         }},
        {"Chromium through the proxy: two tabs of one browser sign in and search the orders",
         [&] {
             const std::string script =
                 DROPLINE_SOURCE_DIR "/tests/cluster/chromium_through_proxy.mjs";
             const std::string output = bench::commandOutput(
                 fmt::format("DROPLINE_URL={} DROPLINE_ADMIN_PASSWORD={} node {}",
                             bench::shellQuoted(
                                 fmt::format("http://127.0.0.1:{}/dropline", cluster.proxyPort())),
                             bench::shellQuoted(kAdminPassword), bench::shellQuoted(script)));
             // The result is taken from the last opening bracket, so whatever the script prints
             // before it is ignored. This works while the array holds no array of its own. With no
             // bracket at all substr throws, and the loop at the end reports the case as failed.
             const auto tabs = boost::json::parse(output.substr(output.rfind('[')));
             ASSERT_EQ(tabs.as_array().size(), 2U) << output;
             for (const auto& tab : tabs.as_array()) {
                 const std::string instance(tab.at("instance").as_string());
                 EXPECT_TRUE(instance == "a1" || instance == "b2") << output;
                 EXPECT_GT(tab.at("rows").to_number<int>(), 0) << output;
             }
         }},
        {"kill -9 of an instance: its pages end within 5 s, the other's never notice, sign-in "
         "lands on the live one",
         [&] {
             victim = "b2";
             // One of its operators saves the same order again and again while it dies.
             std::atomic<int> saves{0};
             // The operator is looked up before the thread starts and copied into it as a pointer,
             // while the counter is shared by reference. The thread has no stop flag: the loop
             // ends when a save throws, which the kill brings about.
             std::thread saving([&, op = on(victim).front()] {
                 try {
                     // The number goes into the note and the quantity alike, so a stored order
                     // whose two values differ was saved by halves. The counter moves after the
                     // save has returned, so it may lag one behind the database.
                     for (int n = 1;; ++n) {
                         op->editOrder(fmt::format("{} {}", kKillMark, n), n);
                         saves = n;
                     }
                 } catch (const std::exception&) {
                 }
             });
             // Three finished saves show that the series is running, so the kill comes in the
             // middle of it.
             ASSERT_TRUE(eventually([&] { return saves >= 3; }, 10s));
             cluster.instance(victim).process->kill();
             saving.join();
             // The order is as one whole save left it, its history agreeing: never half.
             const auto bottles = cluster.scalar(
                 fmt::format("select DQTY from TB_ORDERS where REMARK = '{} ' || DQTY", kKillMark));
             // Suppose save 7 returned and save 8 was stored but its reply was lost: the counter
             // says 7 and the order 8, which is allowed. Fewer would be a confirmed save lost,
             // more a save nobody made.
             EXPECT_GE(bottles, saves.load());
             EXPECT_LE(bottles, saves.load() + 1);
             EXPECT_EQ(
                 cluster.scalar(fmt::format(
                     "select count(*) from TB_ORDERS where REMARK starting with '{}'", kKillMark)),
                 1);
             // Every save changes the note once, so the history must hold as many entries as the
             // number of the last stored save. With 8 bottles there are 8 entries; one more or
             // less would mean that order and history were not stored together.
             EXPECT_EQ(cluster.scalar(fmt::format(
                           "select count(*) from TB_HISTORY where TABLE_NM = 'TB_ORDERS' and "
                           "FIELD_NM = 'REMARK' and NEW_VALUE starting with '{}'",
                           kKillMark)),
                       bottles);
             for (OperatorClient* op : on(victim)) {
                 // The proxy may answer for itself until it notices the dead instance, so those
                 // replies are waited out and the time is measured over all the attempts.
                 const auto [status, took] = settledPing(op->client());
                 EXPECT_EQ(status, 410U);
                 EXPECT_NE(op->client().lastReply().find(kEnded), std::string::npos);
                 EXPECT_LT(took, 5s);
             }
             for (OperatorClient* op : on(otherThan(victim))) {
                 EXPECT_NO_THROW(op->turnPage());
             }
             // Two in a row, because with sign-ins shared out in turn a single one could reach the
             // live instance by luck.
             EXPECT_EQ(signIn().client().instance(), otherThan(victim));
             EXPECT_EQ(signIn().client().instance(), otherThan(victim));
         }},
        {"the restarted instance refuses its old tokens and takes new sessions",
         [&] {
             auto& restarted = cluster.instance(victim);
             cluster.start(restarted);
             for (OperatorClient* op : on(victim)) {
                 // Asked at the instance's own port, so the refusal comes from the restarted
                 // process itself and not from the proxy or the other instance.
                 BrowserClient old(restarted.port, "127.0.1.1");
                 old.setCookie(op->client().cookie());
                 old.setToken(op->client().token());
                 EXPECT_EQ(old.ping(), 410U);
             }
             ASSERT_TRUE(cluster.proxy().waitFor(victim, "UP", 10s));
             bool landed = false;
             // Which instance comes next in turn is not fixed, so up to three sign-ins are allowed
             // and the loop stops at the first that lands on the restarted one.
             for (int i = 0; i < 3 && !landed; ++i) {
                 landed = signIn().client().instance() == victim;
             }
             EXPECT_TRUE(landed);
         }},
        {"/healthz 200, 503 with the database down, 200; the sessions report the break once and "
         "work on; a save tried again after it is stored once",
         [&] {
             // This instance was not the one killed, so its operators still have sessions from the
             // first case.
             const auto port = cluster.instance("a1").port;
             EXPECT_EQ(health(port).first, 200U);
             EXPECT_NE(health(port).second.find(R"("database":true)"), std::string::npos);
             cluster.firebird().kill();
             // The break is noticed with some delay, so the status is polled, not asked once.
             EXPECT_TRUE(eventually([&] { return health(port).first == 503; }, 5s));
             EXPECT_NE(health(port).second.find(R"("database":false)"), std::string::npos);
             // Its pages still reach it once the proxy counts it down: it tells them itself.
             EXPECT_TRUE(cluster.proxy().waitFor("a1", "DOWN", 8s));
             OperatorClient& op = *on("a1").front();
             // The search must throw: getting past it is recorded as a failure, and the exception
             // has to carry the text the operator would be shown, not just any error.
             try {
                 op.search("Альфа");
                 ADD_FAILURE() << "the list was read without the database";
             } catch (const std::exception& error) {
                 EXPECT_NE(std::string(error.what()).find("Нет связи с базой данных"),
                           std::string::npos)
                     << error.what();
             }
             // The same note and quantity as in the retry below, so a trace of this failed attempt
             // would show up in the counts at the end.
             EXPECT_ANY_THROW(op.editOrder(kRetryMark, 7)) << "a save without the database";
             cluster.firebird().start();
             EXPECT_TRUE(eventually([&] { return health(port).first == 200; }, 10s));
             EXPECT_TRUE(eventually(
                 [&] {
                     // A search may still fail while the session finds its way back to the
                     // database, so an exception here means "not yet" and the wait goes on.
                     try {
                         op.search("");
                         return true;
                     } catch (const std::exception&) {
                         return false;
                     }
                 },
                 5s))
                 << "the same session works again";
             // The save tried again is stored once.
             EXPECT_NO_THROW(op.editOrder(kRetryMark, 7));
             EXPECT_EQ(cluster.scalar(fmt::format(
                           "select count(*) from TB_ORDERS where REMARK = '{}' and DQTY = 7",
                           kRetryMark)),
                       1);
             // The order and its history are counted separately: the change must be recorded once
             // as well, with nothing left from the attempt that failed.
             EXPECT_EQ(cluster.scalar(fmt::format("select count(*) from TB_HISTORY where "
                                                  "FIELD_NM = 'REMARK' and NEW_VALUE = '{}'",
                                                  kRetryMark)),
                       1);
         }},
        {"a backup taken during writes restores with matching row counts; the last N are kept",
         [&] {
             const auto backups = cluster.firebird().folder() / "backups";
             std::filesystem::create_directories(backups);
             std::atomic<bool> writing{true};
             std::atomic<int> written{0};
             // The writer has its own connection and commits row by row, so the table keeps
             // growing while the backup is read. The flag is tested between rows, which lets the
             // last transaction finish before the thread ends.
             std::thread writer([&] {
                 db::Connection connection(cluster.database());
                 db::Statement insert(connection,
                                      "insert into TB_REGION (ID, NM) values (:ID, :NM)");
                 for (int id = 900000; writing; ++id) {
                     db::Transaction write(connection, db::TransactionKind::SnapshotReadWrite);
                     write.start();
                     insert.setParameter("ID", db::Value(id));
                     insert.setParameter("NM", db::Value("Район " + std::to_string(id)));
                     insert.execute(write);
                     write.commit();
                     ++written;
                 }
             });
             // The script reads the user from the environment, as its service does.
             ::setenv("ISC_USER", "SYSDBA", 1);
             ::setenv("ISC_PASSWORD", cluster.database().password.c_str(), 1);
             const auto database = cluster.database().database;
             const std::string command =
                 "bash " +
                 bench::shellQuoted(DROPLINE_SOURCE_DIR "/tools/deploy/firebird_backup.sh") +
                 " --database " + bench::shellQuoted(database) + " --dir " +
                 bench::shellQuoted(backups.string()) + " --keep 2 --scratch " +
                 bench::shellQuoted((cluster.firebird().folder() / "restore-check.fdb").string());
             // Three backups with two to be kept, so the last run has to delete one.
             for (int run = 0; run < 3; ++run) {
                 std::this_thread::sleep_for(1100ms);  // backups are named by the second
                 // A failure is caught here so that the lines after the loop still stop and join
                 // the writer. An exception that left the case with the thread running would end
                 // the whole program.
                 try {
                     const std::string output = bench::commandOutput(command);
                     EXPECT_NE(output.find("row counts equal"), std::string::npos) << output;
                 } catch (const std::exception& error) {
                     ADD_FAILURE() << error.what();
                 }
             }
             writing = false;
             writer.join();
             ::unsetenv("ISC_PASSWORD");
             // Without a single committed row the backups would have been taken of a database at
             // rest and the case would prove nothing.
             EXPECT_GT(written, 0);
             std::size_t kept = 0;
             for (const auto& entry : std::filesystem::directory_iterator(backups)) {
                 // Other files in the folder are not counted, just those with the backup
                 // extension.
                 kept += entry.path().extension() == ".fbk" ? 1 : 0;
             }
             EXPECT_EQ(kept, 2U);
         }},
    };

    // The failed checks so far, to tell which case a failure belongs to.
    const auto failures = [] {
        // Counts the failures recorded so far in the running test, from which the loop below takes
        // the difference before and after a case.
        const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        int count = 0;
        for (int i = 0; i < result->total_part_count(); ++i) {
            count += result->GetTestPartResult(i).failed() ? 1 : 0;
        }
        return count;
    };
    std::vector<std::pair<std::string, bool>> results;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = failures();
        // An exception is turned into a failure of its case, and an ASSERT inside a case returns
        // from that case's function alone, so the remaining cases run either way.
        try {
            c.run();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "threw: " << error.what();
        }
        // A case passed if it added no failure, whatever the earlier ones did: with 2 before and 2
        // after it counts as passed.
        results.emplace_back(c.name, failures() == before);
    }
    for (const auto& [name, passed] : results) {
        std::cout << (passed ? "  pass  " : "  FAIL  ") << name << "\n";
    }
}

}  // namespace
