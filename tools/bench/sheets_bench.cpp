// The drivers' delivery sheets ("Заявки для водителей") for the last full month of a demo
// database: the sheet queries alone (run and fetched into memory through db::Query, nothing
// built) next to the whole build (the same queries, the workbook model and the BIFF8 file),
// interleaved over several rounds after a warm-up. The workbook part is the whole build less
// the queries; the write of the file is also timed on its own. Beside them, in the same
// rounds, the engine alone (engine_pass.h) evaluating the rows of the sheets' statement and
// one pass of V_SHEET_DETAIL over the month: what the database cannot avoid.
//
//   sheets_bench [rounds] [size | DATABASE]
//       rounds: default 7; size: small | medium | large (default large: 100,000 orders,
//       about 8,000 a month), made afresh; or an existing demo database file (e.g. made by
//       `dbinit --config <toml> --demo-clients 20000 --demo-orders 1000000` today)
//
// Built in release: cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release
// -DCMAKE_CXX_FLAGS=-Wno-restrict (GCC 12 reports false -Wrestrict overlaps at -O2), then
// cmake --build build-release --target sheets_bench; run build-release/tools/bench/sheets_bench.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "dataview/export_file.h"
#include "db/transaction.h"
#include "orders/sheets/driver_sheet_queries.h"
#include "orders/sheets/driver_sheets.h"
#include "tools/bench/demo_database.h"
#include "tools/bench/engine_pass.h"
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

Span operator+(Span a, Span b) {
    return {a.wall + b.wall, a.cpu + b.cpu};
}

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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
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

std::string dateText(const db::Date& day) {
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(day.year()),
                       static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
}

struct QueryRun {
    Span time;
    std::size_t lines = 0;  // detail rows fetched: the lines of all sheets
};

// The sheet queries as the build runs them, each result only fetched.
QueryRun runQueries(db::Connection& connection, const orders::sheets::Selection& selection) {
    const Stopwatch watch;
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
    return run;
}

struct BuildRun {
    Span build;  // the queries and the workbook model
    Span write;  // the BIFF8 file
    Span full() const { return build + write; }
    int sheets = 0;
    std::uintmax_t fileBytes = 0;
};

// DriverSheets::write, taken apart to time the model and the file on their own.
BuildRun runBuild(db::Connection& connection, const orders::sheets::Selection& selection,
                  const std::filesystem::path& folder) {
    BuildRun run;
    const Stopwatch building;
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    xls::Workbook book;
    orders::sheets::DriverSheets sheets(connection, read);
    sheets.build(book, selection, "ООО «Чистый родник»");
    read.commit();
    run.build = building.elapsed();
    const Stopwatch writing;
    const auto file = dataview::exportFile(folder, "E");
    xls::saveXls(book, file);
    run.write = writing.elapsed();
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

// One clock's figures of a round.
struct Round {
    double queries = 0, full = 0, write = 0, engine = 0, view = 0;
    double workbook() const { return full - queries; }
};

void printRound(const char* label, const Round& r) {
    fmt::print(
        "{:<13} queries {:7.1f}  full {:7.1f}  workbook part {:7.1f} (write {:5.1f}) {:5.1f}%"
        "  engine only {:7.1f}  V_SHEET_DETAIL pass {:7.1f}\n",
        label, r.queries, r.full, r.workbook(), r.write, 100 * r.workbook() / r.queries, r.engine,
        r.view);
}

// Medians of each figure, and the ratios of the medians.
void printMedians(const char* label, const std::vector<Round>& rounds) {
    const auto of = [&](double Round::*figure) {
        std::vector<double> values;
        for (const Round& r : rounds) {
            values.push_back(r.*figure);
        }
        return median(values);
    };
    const Round m{of(&Round::queries), of(&Round::full), of(&Round::write), of(&Round::engine),
                  of(&Round::view)};
    printRound(label, m);
    fmt::print(
        "{:<13} queries / engine only {:.2f}, queries / V_SHEET_DETAIL pass {:.2f} (target <= "
        "2); workbook part / queries {:.1f}% (target < 10%)\n",
        "", m.queries / m.engine, m.queries / m.view, 100 * m.workbook() / m.queries);
}

// The database measured: a fresh demo database of a named size or an existing file.
struct Database {
    std::unique_ptr<bench::DemoDatabase> demo;
    std::unique_ptr<db::Connection> file;
    std::filesystem::path folder;

    explicit Database(const std::string& sizeOrFile) {
        if (const auto size = demodata::sizeByName(sizeOrFile)) {
            demo = std::make_unique<bench::DemoDatabase>(*size, "sheets");
            folder = demo->folder();
            return;
        }
        if (!std::filesystem::is_regular_file(sizeOrFile)) {
            throw std::invalid_argument("no such size or database file: " + sizeOrFile);
        }
        db::ConnectionSettings settings;
        settings.database = sizeOrFile;
        settings.user = "SYSDBA";
        file = std::make_unique<db::Connection>(settings);
        folder = std::filesystem::temp_directory_path();
    }
    db::Connection& connection() { return demo ? demo->connection() : *file; }
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    if (rounds < 1) {
        std::cerr << "usage: sheets_bench [rounds] [small|medium|large|DATABASE]\n";
        return 2;
    }
    int status = 0;
    try {
        Database database(argc > 2 ? argv[2] : "large");
        auto& connection = database.connection();
        const auto& folder = database.folder;
        const auto selection = lastFullMonth(floor<days>(system_clock::now()));
        EngineRun engine(connection, sheetStatement(connection, selection), selection);
        EngineRun view(connection,
                       "select * from v_sheet_detail where orderdt between :p_edtfrom and "
                       ":p_edtedttoo",
                       selection);
        view.run();
        fmt::print("{} orders from {} to {}; times in ms\n", view.rows(), dateText(selection.first),
                   dateText(selection.last));

        // Warm-up: page cache and statement plans.
        runQueries(connection, selection);
        runBuild(connection, selection, folder);
        engine.run();
        std::vector<Round> wall, cpu;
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
            wall.push_back({queries.time.wall, build.full().wall, build.write.wall, engineTime.wall,
                            viewTime.wall});
            cpu.push_back({queries.time.cpu, build.full().cpu, build.write.cpu, engineTime.cpu,
                           viewTime.cpu});
            printRound(fmt::format("round {} wall", round).c_str(), wall.back());
            printRound("        cpu", cpu.back());
        }
        printMedians("median wall", wall);
        printMedians("median cpu", cpu);
        fmt::print("{} rows of the statement, {} sheet lines on {} sheets, file {} bytes\n",
                   engine.rows(), queries.lines, build.sheets, build.fileBytes);
    } catch (const std::exception& error) {
        std::cerr << "sheets_bench: " << error.what() << '\n';
        status = 1;
    }
    db::shutdownFirebird();
    return status;
}
