// The driver's phone interface under a whole fleet at once: 50 drivers with 40 stops each
// sign in, read their day and mark every stop delivered, each action sent by two phones at
// the same moment (a retry, a second device). The figure is the p99 of an action as the
// interface handles it, next to the p99 of a bare update of the order from as many threads.
// It fails when any action was lost or written twice, or any answer was not "applied" once
// and "duplicate" once.
//
//   driver_bench [drivers] [stops]    default 50 and 40
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <boost/json.hpp>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "db/pool.h"
#include "db/script.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "driver/driver_service.h"
#include "host/password.h"
#include "tools/bench/demo_database.h"
#include "tools/bench/figure.h"

namespace {

namespace json = boost::json;
using bench::require;
using Clock = std::chrono::steady_clock;

// Base ids of the fleet. A driver and its phone user share kFirstDriver + d; a client and its
// order share kFirstOrder + n, where n = d * stops + s. With 40 stops, driver 2's stop 5 has n =
// 85 and order 5000086. The final count picks the fleet's orders by ID >= kFirstOrder, so other
// orders have to stay below it.
constexpr int kFirstDriver = 100001;
constexpr int kFirstOrder = 5000001;
constexpr const char* kPassword = "Пароль-водителя-1";

// Drivers with their phone users, one client and one of today's orders per stop.
void addFleet(db::Connection& connection, int drivers, int stops) {
    // The user rows hold the scrambled password, whereas the phones send kPassword itself when
    // they sign in.
    const std::string scrambled = host::ScrambleText(kPassword, host::ScramblerKeys{}.startKey);
    // The block has semicolons inside it, so the script switches its terminator to ^ and back
    // again. Orders start with DQTY 2 and ORDERSTATE 0, values the delivered action changes, which
    // lets the final count tell written orders from untouched ones.
    db::executeScript(
        connection,
        fmt::format(
            "insert into TB_REGION (ID, NM, CRUSRID, EDTIME, STSCD) values (90001, 'Бенч', 1, "
            "current_timestamp, 1);\n"
            "set term ^ ;\n"
            "execute block as\n"
            "  declare d integer = 0;\n"
            "  declare s integer;\n"
            "  declare n integer;\n"
            "begin\n"
            "  while (d < {0}) do begin\n"
            "    insert into TB_DRIVER (ID, NM, CRUSRID, CRTIME, STSCD)\n"
            "      values ({2} + :d, 'Водитель ' || :d, 1, current_timestamp, 1);\n"
            "    insert into TB_USERS (ID, NM, PASSWORD, STSCD, LOGIN, ROLE_ID, DRIVER_ID)\n"
            "      values ({2} + :d, 'Водитель ' || :d, '{4}', 1, 'bench' || :d, 1, {2} + :d);\n"
            "    s = 0;\n"
            "    while (s < {1}) do begin\n"
            "      n = :d * {1} + :s;\n"
            "      insert into TB_CLIENTS (ID, NM, TPCD, PINCD, IDDRIVER, IDREGION, ADDR, STSCD)\n"
            "        values ({3} + :n, 'Клиент ' || :n, 1, 'B-' || :n, {2} + :d, 90001,\n"
            "                'ул. Тестовая, ' || :n, 1);\n"
            "      insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, DQTY, RQTY, PQTY,\n"
            "          PRICE, ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, "
            "STSCD)\n"
            "        values ({3} + :n, 'B-' || :n, current_date, {3} + :n, 2, 0, 2, 150, 1, 0, 1,\n"
            "                {2} + :d, 1, current_timestamp, 1);\n"
            "      s = s + 1;\n"
            "    end\n"
            "    d = d + 1;\n"
            "  end\n"
            "end^\n"
            "set term ; ^\n",
            drivers, stops, kFirstDriver, kFirstOrder, scrambled));
}

// Hands a request built in memory straight to the service, so no socket or network time enters the
// figures. A null body makes a GET, otherwise the body goes as a JSON POST; an empty token leaves
// the authorization header out, as signing in needs. The request's target carries the "/dropline"
// prefix, while the path passed beside it does not.
web::HttpResponse call(const driver::DriverService& service, const std::string& path,
                       const std::string& token, const json::object* body) {
    web::HttpRequest request(body != nullptr ? web::http::verb::post : web::http::verb::get,
                             "/dropline" + path, 11);
    if (!token.empty()) {
        request.set(web::http::field::authorization, "Bearer " + token);
    }
    if (body != nullptr) {
        request.set(web::http::field::content_type, "application/json");
        request.body() = json::serialize(*body);
    }
    return service.handle(web::PlainRequest{request, path, "127.0.0.1"});
}

// JSON that is not an object becomes an empty object, so callers see a missing field. Text that is
// not JSON at all throws from the parser.
json::object parsed(const web::HttpResponse& response) {
    const json::value value = json::parse(response.body());
    return value.is_object() ? value.get_object() : json::object{};
}

// Takes a copy, so sorting leaves the caller's order alone. The index is rounded down: 4000 times
// give 3999 * 0.99 = 3959.01, hence element 3959. The empty check comes first because size() - 1
// would wrap around.
double p99(std::vector<double> times) {
    require(!times.empty(), "no time was taken");
    std::sort(times.begin(), times.end());
    return times[static_cast<std::size_t>(static_cast<double>(times.size() - 1) * 0.99)];
}

double millisecondsSince(Clock::time_point started) {
    return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

// Runs `work(thread)` on `threads` threads started together.
void together(int threads, const std::function<void(int)>& work) {
    // Counts the threads that have arrived. Each one spins until all have, so the cost of creating
    // threads does not stagger the start of the work.
    std::atomic<int> ready{0};
    std::vector<std::thread> running;
    std::mutex failureMutex;
    std::string failure;
    for (int t = 0; t < threads; ++t) {
        // t is copied because the loop changes it while threads run. The rest may be captured by
        // reference, as every thread is joined before these locals go.
        running.emplace_back([&, t] {
            ++ready;
            while (ready.load() < threads) {
                std::this_thread::yield();
            }
            try {
                work(t);
            } catch (const std::exception& error) {
                // An exception leaving a thread's function would terminate the process, so its
                // text is kept for the calling thread. The other threads carry on, and if several
                // fail the last message wins.
                const std::lock_guard lock(failureMutex);
                failure = error.what();
            }
        });
    }
    for (auto& thread : running) {
        thread.join();
    }
    require(failure.empty(), failure);
}

}  // namespace

int main(int argc, char** argv) {
    const int drivers = argc > 1 ? std::atoi(argv[1]) : 50;
    const int stops = argc > 2 ? std::atoi(argv[2]) : 40;
    if (drivers < 1 || stops < 1) {
        fmt::print(stderr, "usage: driver_bench [drivers] [stops]\n");
        return 2;
    }
    return bench::runBenchmark("driver_bench", [&] {
        // Declared before the pool, and so destroyed after it: the pooled connections are gone
        // before the database's folder is removed.
        bench::DemoDatabase database(*bench::sizeFromText("100,100"), "driver-bench");
        addFleet(database.connection(), drivers, stops);
        const int total = drivers * stops;
        fmt::print("{} drivers x {} stops, each action sent by two phones at once\n", drivers,
                   stops);
        // The reference pass keeps one connection per thread for its whole length, so the pool is
        // sized for 2 * drivers threads, 100 by default.
        db::ConnectionPool pool(database.connection().settings(),
                                static_cast<std::size_t>(2 * drivers));
        driver::DriverService::Options options;
        options.pool = &pool;
        const driver::DriverService service(options);

        // Sized up front so that each thread writes only its own driver's element, which needs no
        // lock.
        std::vector<std::string> tokens(static_cast<std::size_t>(drivers));
        std::vector<json::array> days(static_cast<std::size_t>(drivers));
        together(drivers, [&](int d) {
            const json::object signIn{{"login", fmt::format("bench{}", d)},
                                      {"password", kPassword}};
            auto reply = parsed(call(service, "/driver/api/signin", {}, &signIn));
            require(reply.contains("token"), fmt::format("driver {} could not sign in", d));
            tokens[d] = std::string(reply.at("token").as_string());
            auto day = parsed(call(service, "/driver/api/day", tokens[d], nullptr));
            days[d] = day.at("stops").as_array();
            require(days[d].size() == static_cast<std::size_t>(stops),
                    fmt::format("driver {} sees {} stops", d, days[d].size()));
        });

        std::mutex timesMutex;
        std::vector<double> actionTimes;
        std::atomic<int> applied{0};
        std::atomic<int> duplicates{0};
        std::atomic<int> other{0};
        const auto actionsStarted = Clock::now();
        together(2 * drivers, [&](int t) {
            // Threads 6 and 7 are both driver 3. They share its token and its list of stops, and
            // so build identical actions.
            const int d = t / 2;  // two phones per driver send the same actions
            std::vector<double> mine;
            for (const auto& stop : days[d]) {
                const auto& fields = stop.as_object();
                // The actionId depends only on driver and order, never on the phone, so both
                // copies carry the same one. The 3 bottles are what the final count looks for in
                // DQTY.
                const json::object action{
                    {"actionId", fmt::format("bench-{}-{}", d, fields.at("id").as_int64())},
                    {"orderId", fields.at("id")},
                    {"kind", "delivered"},
                    {"bottles", 3},
                    {"empties", 1},
                    {"paid", 3},
                    {"payment", 1},
                    {"version", fields.at("version")}};
                // The time covers building the request, handling it and parsing the reply, but not
                // building the action.
                const auto started = Clock::now();
                const auto reply = parsed(call(service, "/driver/api/action", tokens[d], &action));
                mine.push_back(millisecondsSince(started));
                const auto* status = reply.if_contains("status");
                // A reply without a text status, such as an error object, is taken whole as the
                // text and so falls under "other".
                const std::string text = status != nullptr && status->is_string()
                                             ? std::string(status->get_string())
                                             : json::serialize(reply);
                (text == "applied" ? applied : text == "duplicate" ? duplicates : other)++;
            }
            // Each thread gathers its times privately and merges them once at the end, so waiting
            // for this lock is never part of a measured action.
            const std::lock_guard lock(timesMutex);
            actionTimes.insert(actionTimes.end(), mine.begin(), mine.end());
        });
        const double actionsSeconds = millisecondsSince(actionsStarted) / 1000;

        // Every order written once, as the phones sent it; every action logged once.
        db::Transaction read(database.connection(), db::TransactionKind::ReadCommittedReadOnly);
        read.start();
        // This has to run before the bare updates, which set DQTY to 4 and would bring the first
        // count to zero. The log is counted without a filter, so it must have been empty before
        // the actions. Distinct orders are counted too because one lost and one doubled action
        // would still give the right number of rows, but one order too few.
        db::Statement check(database.connection(),
                            "select (select count(*) from TB_ORDERS where ID >= :p_first and "
                            "ORDERSTATE = 1 and DQTY = 3 and EDUSRID >= :p_driver),\n"
                            "  (select count(*) from TB_DELIVERY_LOG),\n"
                            "  (select count(distinct ID_ORDER) from TB_DELIVERY_LOG)\n"
                            "from RDB$DATABASE");
        check.setParameter("p_first", kFirstOrder);
        check.setParameter("p_driver", kFirstDriver);
        check.execute(read);
        const auto written = check.outputs().at(0).toInt64();
        const auto logged = check.outputs().at(1).toInt64();
        const auto loggedOrders = check.outputs().at(2).toInt64();
        read.commit();
        fmt::print("answers: {} applied, {} duplicate, {} other; orders written {}, log rows {}\n",
                   applied.load(), duplicates.load(), other.load(), written, logged);
        require(other.load() == 0,
                fmt::format("{} actions were neither applied nor duplicates", other.load()));
        // With the defaults 4000 actions are sent for 2000 orders, so both counts must be exactly
        // 2000.
        require(applied.load() == total && duplicates.load() == total,
                "each action must be applied once and refused as a duplicate once");
        require(logged == total && loggedOrders == total,
                fmt::format("{} log rows for {} orders: actions were lost or written twice", logged,
                            total));
        require(written == total, fmt::format("{} of {} orders were written", written, total));

        // The reference: the same orders updated bare, one transaction each, as many threads.
        std::vector<double> bareTimes;
        // Threads stride through the orders so that no two update the same row: with 100 threads,
        // thread 3 takes 3, 103, up to 1903. Each order is updated once here, giving half as many
        // times as the actions did.
        together(2 * drivers, [&](int t) {
            auto connection = pool.acquire();
            // Declared after the connection, so the statement is destroyed before its connection
            // is let go.
            db::Statement update(*connection,
                                 "update TB_ORDERS set ORDERSTATE = 1, DQTY = 4, RQTY = 1, "
                                 "PQTY = 4, EDTIME = current_timestamp where ID = :p_id");
            std::vector<double> mine;
            for (int s = t; s < total; s += 2 * drivers) {
                // The transaction object is made before the clock starts; the time covers its
                // start, the update and the commit.
                db::Transaction write(*connection, db::TransactionKind::SnapshotReadWrite);
                const auto started = Clock::now();
                write.start();
                update.setParameter("p_id", kFirstOrder + s);
                require(update.execute(write) == 1, "a bare update found no order");
                write.commit();
                mine.push_back(millisecondsSince(started));
            }
            const std::lock_guard lock(timesMutex);
            bareTimes.insert(bareTimes.end(), mine.begin(), mine.end());
        });
        const double action99 = p99(actionTimes);
        const double bare99 = p99(bareTimes);
        fmt::print(
            "action p99 {:.1f} ms ({} sent in {:.1f} s)   bare update p99 {:.1f} ms   "
            "ratio {:.2f}\n",
            action99, actionTimes.size(), actionsSeconds, bare99, action99 / bare99);
    });
}
