// The drivers' delivery sheets ("Заявки для водителей") for the last full month of a demo
// database: the sheet queries alone (run and fetched into memory through db::Query, nothing
// built) next to the whole build (the same queries, the workbook model and the BIFF8 file),
// interleaved over several rounds after a warm-up. The workbook step (the model built from
// the fetched lines and the file written) is measured on its own as the CPU time of the
// thread doing it, from the first worksheet on: what the sheets add to their queries. Beside
// them, in the same rounds, the engine alone (engine_pass.h) evaluating the rows of the
// sheets' statement and one pass of V_SHEET_DETAIL over the month: what the database cannot
// avoid. Medians with their spread; the benchmark fails when the month has no lines or no
// sheets were written.
//
//   sheets_bench [rounds] [size | DATABASE]
//       rounds: default 7; size: small | medium | large | CLIENTS,ORDERS (default large:
//       100,000 orders, about 8,000 a month), made afresh; or an existing demo database
//       file (e.g. made by `dbinit --config <toml> --demo-clients 20000 --demo-orders
//       1000000` today)
//
// Built in release (tools/setup.sh run); run build/release/tools/bench/sheets_bench.
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dataview/date_text.h"
#include "dataview/export_file.h"
#include "db/transaction.h"
#include "orders/sheets/driver_sheet_queries.h"
#include "orders/sheets/driver_sheets.h"
#include "tools/bench/demo_database.h"
#include "tools/bench/engine_pass.h"
#include "tools/bench/figure.h"
#include "tools/demodata/demo_data.h"
#include "xls/xls_writer.h"

namespace {

using namespace std::chrono;

// Wall-clock and process CPU milliseconds. The CPU time counts every thread, the embedded
// database engine's included, and is the steadier figure on a busy machine.
struct Span {
    double wall = 0;
    double cpu = 0;
};

class Stopwatch {
public:
    Stopwatch() : wall_(steady_clock::now()), cpu_(std::clock()) {}
    Span elapsed() const {
        return {duration<double, std::milli>(steady_clock::now() - wall_).count(),
                1000.0 * static_cast<double>(std::clock() - cpu_) / CLOCKS_PER_SEC};
    }

private:
    steady_clock::time_point wall_;
    std::clock_t cpu_;
};

// CPU milliseconds of the calling thread: the workbook step runs on it alone, so its share
// is counted without the engine's threads or anything else the machine runs.
double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return 1000.0 * static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-6;
}

// The calendar month before the one of `today`: fully inside the demo data's year.
orders::sheets::Selection lastFullMonth(sys_days today) {
    const year_month thisMonth = year_month_day(today).year() / year_month_day(today).month();
    const year_month month = thisMonth - months{1};
    orders::sheets::Selection selection;
    selection.first = db::Date{month / 1};
    selection.last = db::Date{year_month_day{month / last}};
    return selection;  // no search text, every payment type
}

struct QueryRun {
    Span time;
    double threadCpu = 0;   // of the calling thread
    std::size_t lines = 0;  // detail rows fetched: the lines of all sheets
};

// The sheet queries as the build runs them, each result only fetched.
QueryRun runQueries(db::Connection& connection, const orders::sheets::Selection& selection) {
    const Stopwatch watch;
    const double threadStart = threadCpuMilliseconds();
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    QueryRun run;
    {
        orders::sheets::DriverSheetQueries queries(connection, read, selection);
        queries.open();
        for (const std::string& driver : queries.drivers()) {
            for (const db::Value& region : queries.regionsOf(driver)) {
                const auto lines = queries.linesOf(region);
                run.lines += lines.end - lines.first;
            }
        }
    }
    read.commit();
    run.time = watch.elapsed();
    run.threadCpu = threadCpuMilliseconds() - threadStart;
    return run;
}

struct BuildRun {
    Span full;            // the queries, the workbook model and the file
    double workbook = 0;  // thread CPU of the model (from the first worksheet on) and the file
    double write = 0;     // thread CPU of the file alone
    int sheets = 0;
    std::uintmax_t fileBytes = 0;
};

// DriverSheets::write, taken apart: the queries are open and fetched when the first
// worksheet is begun, so the workbook step's CPU is counted from there.
BuildRun runBuild(db::Connection& connection, const orders::sheets::Selection& selection,
                  const std::filesystem::path& folder) {
    BuildRun run;
    const Stopwatch building;
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    xls::Workbook book;
    orders::sheets::DriverSheets sheets(connection, read);
    std::optional<double> modelStart;
    sheets.build(book, selection, "ООО «Чистый родник»", [&](const std::string&) {
        if (!modelStart) {
            modelStart = threadCpuMilliseconds();
        }
    });
    const double modelEnd = threadCpuMilliseconds();
    read.commit();
    bench::require(modelStart.has_value(), "the month's sheets have no driver");
    const double writeStart = threadCpuMilliseconds();
    const auto file = dataview::exportFile(folder, "E");
    xls::saveXls(book, file);
    run.write = threadCpuMilliseconds() - writeStart;
    run.workbook = modelEnd - *modelStart + run.write;
    run.full = building.elapsed();
    run.sheets = book.sheetCount();
    run.fileBytes = std::filesystem::file_size(file);
    std::filesystem::remove(file);
    return run;
}

// The engine evaluating the rows of `sql` with the selection's parameters.
class EngineRun {
public:
    EngineRun(db::Connection& connection, const std::string& sql,
              const orders::sheets::Selection& selection)
        : connection_(connection), pass_(prepared(connection, sql)) {
        auto& statement = pass_->statement();
        statement.setParameter("p_edtfrom", selection.first);
        statement.setParameter("p_edtedttoo", selection.last);
        for (const auto& [name, value] :
             {std::pair<const char*, db::Value>{"p_searchedit", selection.search},
              {"p_type_payment", selection.paymentPattern}}) {
            if (statement.hasParameter(name)) {
                statement.setParameter(name, value);
            }
        }
    }
    Span run() {
        const Stopwatch watch;
        db::Transaction read(connection_, db::TransactionKind::ReadCommittedReadOnly);
        rows_ = pass_->run(read);
        read.commit();
        return watch.elapsed();
    }
    std::uint64_t rows() const { return rows_; }

private:
    static std::unique_ptr<bench::EnginePass> prepared(db::Connection& connection,
                                                       const std::string& sql) {
        db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
        auto pass = std::make_unique<bench::EnginePass>(connection, read, sql);
        read.commit();
        return pass;
    }

    db::Connection& connection_;
    std::unique_ptr<bench::EnginePass> pass_;
    std::uint64_t rows_ = 0;
};

// The sheets' statement, as DriverSheetQueries runs it.
std::string sheetStatement(db::Connection& connection, const orders::sheets::Selection& selection) {
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    const orders::sheets::DriverSheetQueries queries(connection, read, selection);
    return queries.detail.sql();
}

// The figures of the rounds, one series each.
struct Series {
    std::vector<double> values;
    bench::Figure figure() const { return bench::Figure(values); }
};

struct Rounds {
    Series queriesWall, queriesCpu, queriesThread, fullWall, fullCpu, workbook, write, engineWall,
        engineCpu, viewWall, viewCpu;
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    if (rounds < 1) {
        std::cerr << "usage: sheets_bench [rounds] [small|medium|large|CLIENTS,ORDERS|DATABASE]\n";
        return 2;
    }
    const int status = bench::runBenchmark("sheets_bench", [&] {
        bench::MeasuredDatabase database(argc > 2 ? argv[2] : "large", "sheets");
        auto& connection = database.connection();
        const auto& folder = database.folder();
        const auto selection = lastFullMonth(floor<days>(system_clock::now()));
        EngineRun engine(connection, sheetStatement(connection, selection), selection);
        EngineRun view(connection,
                       "select * from v_sheet_detail where orderdt between :p_edtfrom and "
                       ":p_edtedttoo",
                       selection);
        view.run();
        bench::require(view.rows() > 0, "the month holds no orders");
        fmt::print("{} orders from {} to {}; {} rounds after a warm-up; times in ms\n", view.rows(),
                   dataview::isoDate(selection.first), dataview::isoDate(selection.last), rounds);

        // Warm-up: page cache and statement plans.
        runQueries(connection, selection);
        runBuild(connection, selection, folder);
        engine.run();
        Rounds figures;
        QueryRun queries;
        BuildRun build;
        for (int round = 1; round <= rounds; ++round) {
            // Each round starts with another part, so that none always finds the caches
            // another one left.
            Span engineTime, viewTime;
            const std::function<void()> parts[] = {
                [&] { queries = runQueries(connection, selection); },
                [&] { build = runBuild(connection, selection, folder); },
                [&] { engineTime = engine.run(); },
                [&] { viewTime = view.run(); },
            };
            for (int i = 0; i < 4; ++i) {
                parts[(round + i) % 4]();
            }
            for (const auto& [series, value] : {
                     std::pair{&Rounds::queriesWall, queries.time.wall},
                     {&Rounds::queriesCpu, queries.time.cpu},
                     {&Rounds::queriesThread, queries.threadCpu},
                     {&Rounds::fullWall, build.full.wall},
                     {&Rounds::fullCpu, build.full.cpu},
                     {&Rounds::workbook, build.workbook},
                     {&Rounds::write, build.write},
                     {&Rounds::engineWall, engineTime.wall},
                     {&Rounds::engineCpu, engineTime.cpu},
                     {&Rounds::viewWall, viewTime.wall},
                     {&Rounds::viewCpu, viewTime.cpu},
                 }) {
                (figures.*series).values.push_back(value);
            }
            fmt::print(
                "round {}: queries {:.1f} (CPU {:.1f}), full build {:.1f} (CPU {:.1f}), workbook "
                "step CPU {:.1f} (write {:.1f}), engine only {:.1f}, V_SHEET_DETAIL pass {:.1f}\n",
                round, queries.time.wall, queries.time.cpu, build.full.wall, build.full.cpu,
                build.workbook, build.write, engineTime.wall, viewTime.wall);
        }
        bench::require(queries.lines > 0, "the sheet queries fetched no lines");
        bench::require(build.sheets > 0 && build.fileBytes > 0, "no sheets were written");

        const auto show = [](const char* name, const Series& series) {
            fmt::print("  {:<34} {}\n", name, series.figure().text());
        };
        fmt::print("medians:\n");
        show("queries, wall", figures.queriesWall);
        show("queries, CPU", figures.queriesCpu);
        show("queries, CPU of the thread", figures.queriesThread);
        show("full build, wall", figures.fullWall);
        show("full build, CPU", figures.fullCpu);
        show("workbook step, CPU of the thread", figures.workbook);
        show("  of which the file", figures.write);
        show("engine only, wall", figures.engineWall);
        show("engine only, CPU", figures.engineCpu);
        show("V_SHEET_DETAIL pass, wall", figures.viewWall);
        show("V_SHEET_DETAIL pass, CPU", figures.viewCpu);
        const double queriesWall = figures.queriesWall.figure().median();
        fmt::print(
            "queries / engine only {:.2f}, queries / V_SHEET_DETAIL pass {:.2f} (target <= 2); "
            "workbook step / queries {:.1f}% of their thread's CPU (target < 10%)\n",
            queriesWall / figures.engineWall.figure().median(),
            queriesWall / figures.viewWall.figure().median(),
            100 * figures.workbook.figure().median() / figures.queriesThread.figure().median());
        fmt::print("{} rows of the statement, {} sheet lines on {} sheets, file {} bytes\n",
                   engine.rows(), queries.lines, build.sheets, build.fileBytes);
    });
    db::shutdownFirebird();
    return status;
}
