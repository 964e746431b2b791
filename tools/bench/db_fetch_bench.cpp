// db_fetch benchmark: the orders register's list (every order of one year from v_orders)
// opened into db::Query, against a bare fetch loop over the Firebird OO API running the
// same statement in the same process, against the engine evaluating the same rows and
// columns without handing them over (engine_pass.h). The three are measured in turns,
// several rounds, and the medians compared.
//
// The statement is the register's own (orders::ordersListSql), with no search text and
// every payment type. The benchmark fails when the range holds no orders or the three sides
// fetch different numbers of rows.
//
// Usage: db_fetch_bench [DATABASE | SIZE] [ROUNDS] [--only query|bare|engine] [--days N]
//   DATABASE  a demo database file, e.g. made by `dbinit --config <toml> --demo large`
//   SIZE      small | medium | large | CLIENTS,ORDERS: a fresh demo database of that size
//             (default large: 100,000 orders)
//   ROUNDS    rounds of each measurement after a warm-up (default 7)
//   --only    runs one side once, for counting instructions
//   with callgrind, e.g.
//             valgrind --tool=callgrind --toggle-collect='*runQuery*' db_fetch_bench DB
//             --only query --days 30   (and the same with runBare / bare)
//   --days    length of the range ending at the newest order (default 365: one year)
// Targets: the bare loop takes at most 2x the engine's own time, the dataset at most 1.3x
// the bare loop's, and the dataset holds a fetched row in at most 2x the row's raw data size.
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "orders/orders_list_sql.h"
#include "tools/bench/bare_fetch.h"
#include "tools/bench/demo_database.h"
#include "tools/bench/engine_pass.h"
#include "tools/bench/figure.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::year_month_day;

// Time spent so far by every thread of the process, the embedded engine's included: unlike
// the wall clock it hardly depends on what else the machine runs.
double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Measures a call in wall-clock and CPU seconds.
struct Timing {
    double wall = 0;
    double cpu = 0;
};
template <typename F>
Timing timed(F&& call) {
    const auto start = Clock::now();
    const double cpuStart = processCpuSeconds();
    call();
    return {std::chrono::duration<double>(Clock::now() - start).count(),
            processCpuSeconds() - cpuStart};
}

// Heap bytes in use, small blocks and mapped ones alike.
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct QueryRun {
    Timing time;
    std::size_t rows;
    std::size_t heapBytes;  // what the open query holds
};

template <typename Statement>
void setOrdersParameters(Statement& query, year_month_day from, year_month_day to) {
    query.setParameter("p_edtfrom", from);
    query.setParameter("p_edtedttoo", to);
    query.setParameter("p_searchedit", db::Value{});
    query.setParameter("p_type_payment", "%%");
}

[[gnu::noinline]] QueryRun runQuery(db::Connection& connection, db::Transaction& read,
                                    const std::string& sql, year_month_day from,
                                    year_month_day to) {
    db::Query query{connection, read};
    query.setSql(sql);
    setOrdersParameters(query, from, to);
    const std::size_t heapBefore = heapInUse();
    const Timing time = timed([&] { query.open(); });
    return {time, query.recordCount(), heapInUse() - heapBefore};
}

struct BareRun {
    Timing time;
    bench::BareFetchResult result;
};

[[gnu::noinline]] BareRun runBare(bench::BareFetch& bare, const std::string& sql,
                                  year_month_day from, year_month_day to) {
    bench::BareFetchResult result;
    const Timing time = timed([&] { result = bare.run(sql, from, to); });
    return {time, result};
}

struct EngineRun {
    Timing time;
    std::uint64_t rows;
};

[[gnu::noinline]] EngineRun runEngine(bench::EnginePass& engine, db::Transaction& read) {
    std::uint64_t rows = 0;
    const Timing time = timed([&] { rows = engine.run(read); });
    return {time, rows};
}

// The `days` days of orders up to the newest order's day.
std::pair<year_month_day, year_month_day> lastDays(db::Connection& connection,
                                                   db::Transaction& read, int days) {
    db::Query newest{connection, read};
    newest.setSql("select max(orderdt) as LAST_DAY from tb_orders");
    newest.open();
    const auto to = std::get<db::Date>(newest.value(0, 0).variant());
    const auto from = std::chrono::sys_days{to} - std::chrono::days{days - 1};
    return {year_month_day{from}, to};
}

std::string dayText(year_month_day day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

// One side's figures over the rounds, in milliseconds.
struct Side {
    std::vector<double> wall, cpu;
    void add(const Timing& time) {
        wall.push_back(1000 * time.wall);
        cpu.push_back(1000 * time.cpu);
    }
};

void printRatio(const char* what, const char* name, const std::vector<double>& side,
                const char* referenceName, const std::vector<double>& reference, double target) {
    const bench::Figure subject(side), base(reference);
    std::printf("%s (median): %s %s, %s %s, ratio %.2f (target <= %.1f)\n", what, name,
                subject.text().c_str(), referenceName, base.text().c_str(),
                subject.median() / base.median(), target);
}

void run(const std::string& sizeOrFile, int rounds, const std::string& only, int days) {
    const std::string sql = orders::ordersListSql();
    bench::MeasuredDatabase database(sizeOrFile, "db-fetch");
    db::Connection& connection = database.connection();
    db::Transaction read{connection, db::TransactionKind::ReadCommittedReadOnly};
    bench::BareFetch bare{database.path(), "SYSDBA"};
    const auto [from, to] = lastDays(connection, read, days);
    bench::EnginePass engine{connection, read, sql};
    setOrdersParameters(engine.statement(), from, to);

    if (only == "query") {
        const QueryRun q = runQuery(connection, read, sql, from, to);
        std::printf("query: %zu rows, %.3f s\n", q.rows, q.time.wall);
        return;
    }
    if (only == "bare") {
        const BareRun b = runBare(bare, sql, from, to);
        std::printf("bare: %llu rows, %.3f s\n", static_cast<unsigned long long>(b.result.rows),
                    b.time.wall);
        return;
    }
    if (only == "engine") {
        const EngineRun e = runEngine(engine, read);
        std::printf("engine: %llu rows, %.3f s\n", static_cast<unsigned long long>(e.rows),
                    e.time.wall);
        return;
    }

    std::printf("orders from %s to %s, %d rounds, the three sides taking turns\n",
                dayText(from).c_str(), dayText(to).c_str(), rounds);
    // A first pass of each warms the page cache and the engine's metadata.
    runEngine(engine, read);
    runBare(bare, sql, from, to);
    runQuery(connection, read, sql, from, to);

    Side query, bareLoop, engineOnly;
    std::vector<double> queryBytesPerRow;
    BareRun lastBare{};
    std::size_t queryRows = 0;
    std::uint64_t engineRows = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::function<void()> sides[] = {
            [&] {
                const QueryRun q = runQuery(connection, read, sql, from, to);
                query.add(q.time);
                queryRows = q.rows;
                queryBytesPerRow.push_back(static_cast<double>(q.heapBytes) /
                                           static_cast<double>(std::max<std::size_t>(q.rows, 1)));
            },
            [&] {
                lastBare = runBare(bare, sql, from, to);
                bareLoop.add(lastBare.time);
            },
            [&] {
                const EngineRun e = runEngine(engine, read);
                engineOnly.add(e.time);
                engineRows = e.rows;
            },
        };
        // Each round starts with another side, so that none always runs on a cold cache.
        const int count = static_cast<int>(std::size(sides));
        for (int i = 0; i < count; ++i) {
            sides[(round + i) % count]();
        }
        std::printf(
            "  round %d: query %.1f ms (CPU %.1f), bare %.1f ms (CPU %.1f), engine %.1f ms (CPU "
            "%.1f)\n",
            round + 1, query.wall.back(), query.cpu.back(), bareLoop.wall.back(),
            bareLoop.cpu.back(), engineOnly.wall.back(), engineOnly.cpu.back());
    }
    bench::require(queryRows > 0, "the range holds no orders");
    bench::require(queryRows == lastBare.result.rows && engineRows == lastBare.result.rows,
                   "row counts differ: query " + std::to_string(queryRows) + ", bare loop " +
                       std::to_string(lastBare.result.rows) + ", engine " +
                       std::to_string(engineRows));

    const double rawPerRow = static_cast<double>(lastBare.result.rawBytes) /
                             static_cast<double>(std::max<std::uint64_t>(lastBare.result.rows, 1));
    const double heldPerRow = bench::Figure(queryBytesPerRow).median();
    bench::require(heldPerRow > 0,
                   "the heap the query holds was not measured (a sanitizer's allocator gives "
                   "no heap figures: use a release build)");
    std::printf("rows fetched: %zu\n", queryRows);
    printRatio("wall time", "bare loop", bareLoop.wall, "engine only", engineOnly.wall, 2);
    printRatio("CPU time ", "bare loop", bareLoop.cpu, "engine only", engineOnly.cpu, 2);
    printRatio("wall time", "db::Query", query.wall, "bare loop", bareLoop.wall, 1.3);
    printRatio("CPU time ", "db::Query", query.cpu, "bare loop", bareLoop.cpu, 1.3);
    std::printf(
        "memory per row: db::Query holds %.1f bytes, raw data %.1f bytes, ratio %.2f (target "
        "<= 2)\n",
        heldPerRow, rawPerRow, heldPerRow / rawPerRow);
}

}  // namespace

int main(int argc, char** argv) {
    std::string sizeOrFile = "large";
    int rounds = 7;
    std::string only;
    int days = 365;
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (arg == "--days" && i + 1 < argc) {
            days = std::max(1, std::atoi(argv[++i]));
        } else if (positional++ == 0) {
            sizeOrFile = arg;
        } else {
            rounds = std::atoi(arg.c_str());
        }
    }
    if (rounds < 1 || (!only.empty() && only != "query" && only != "bare" && only != "engine")) {
        std::fprintf(stderr,
                     "usage: db_fetch_bench [DATABASE | small|medium|large|CLIENTS,ORDERS] "
                     "[ROUNDS] [--only query|bare|engine] [--days N]\n");
        return 2;
    }
    const int status =
        bench::runBenchmark("db_fetch_bench", [&] { run(sizeOrFile, rounds, only, days); });
    db::shutdownFirebird();
    return status;
}
