// The drivers' delivery sheets ("Заявки для водителей") for the last full month of a demo
// database: the sheet queries alone (run and fetched into memory through db::Query, nothing
// built) next to the whole build (the same queries, the workbook model and the BIFF8 file),
// interleaved over several rounds after a warm-up. The workbook part is the whole build less
// the queries; the write of the file is also timed on its own.
//
//   sheets_bench [rounds] [size]   rounds: default 7; size: small | medium | large (default
//                                  large: 100,000 orders, about 8,000 a month)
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
#include <iostream>
#include <string>
#include <vector>

#include "dataview/export_file.h"
#include "db/transaction.h"
#include "orders/sheets/driver_sheet_queries.h"
#include "orders/sheets/driver_sheets.h"
#include "tools/bench/demo_database.h"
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

std::size_t ordersWithin(const demodata::DemoData& data,
                         const orders::sheets::Selection& selection) {
    const sys_days first{selection.first}, last{selection.last};
    return static_cast<std::size_t>(std::count_if(
        data.orders.begin(), data.orders.end(),
        [&](const demodata::Order& order) { return order.date >= first && order.date <= last; }));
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
        queries.drivers.open();
        for (queries.drivers.first(); !queries.drivers.eof(); queries.drivers.next()) {
            const db::Field& driver = queries.drivers.field("DRVNM");
            if (driver.isNull()) {
                continue;
            }
            queries.openRegions(driver.asString());
            for (queries.regions.first(); !queries.regions.eof(); queries.regions.next()) {
                queries.openDetail(queries.regions.field("RGNM").value());
                run.lines += queries.detail.recordCount();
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

// One clock's figures of the rounds.
struct Figures {
    std::vector<double> queries, full, workbook, write, ratio;

    void add(double queryMs, double fullMs, double writeMs) {
        queries.push_back(queryMs);
        full.push_back(fullMs);
        workbook.push_back(fullMs - queryMs);
        write.push_back(writeMs);
        ratio.push_back(100 * (fullMs - queryMs) / queryMs);
    }
    static void print(const char* label, double query, double full, double workbook, double write,
                      double ratio) {
        fmt::print(
            "{:<13} queries {:7.1f}  full {:7.1f}  workbook part {:7.1f} (write {:5.1f})"
            "  ratio {:5.1f}%\n",
            label, query, full, workbook, write, ratio);
    }
    void printLast(const char* label) const {
        print(label, queries.back(), full.back(), workbook.back(), write.back(), ratio.back());
    }
    void printMedians(const char* label) const {
        print(label, median(queries), median(full), median(workbook), median(write), median(ratio));
    }
    // The fastest query run and the fastest build: a busy machine only ever adds time, so
    // their difference is the least disturbed estimate of the workbook part.
    void printBest(const char* label) const {
        const double query = *std::min_element(queries.begin(), queries.end());
        const double whole = *std::min_element(full.begin(), full.end());
        print(label, query, whole, whole - query, *std::min_element(write.begin(), write.end()),
              100 * (whole - query) / query);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    const auto size = demodata::sizeByName(argc > 2 ? argv[2] : "large");
    if (rounds < 1 || !size) {
        std::cerr << "usage: sheets_bench [rounds] [small|medium|large]\n";
        return 2;
    }
    int status = 0;
    try {
        bench::DemoDatabase database(*size, "sheets");
        auto& connection = database.connection();
        const auto today = database.today();
        const auto& data = database.data();
        const auto& folder = database.folder();
        const auto selection = lastFullMonth(today);
        fmt::print("{} orders from {} to {}, {} drivers; times in ms\n",
                   ordersWithin(data, selection), dateText(selection.first),
                   dateText(selection.last), data.drivers.size());

        runQueries(connection, selection);  // warm-up: page cache and statement plans
        runBuild(connection, selection, folder);
        Figures wall, cpu;
        QueryRun queries;
        BuildRun build;
        for (int round = 1; round <= rounds; ++round) {
            // Alternating which goes first evens out what one leaves in the caches.
            if (round % 2) {
                queries = runQueries(connection, selection);
                build = runBuild(connection, selection, folder);
            } else {
                build = runBuild(connection, selection, folder);
                queries = runQueries(connection, selection);
            }
            wall.add(queries.time.wall, build.full().wall, build.write.wall);
            cpu.add(queries.time.cpu, build.full().cpu, build.write.cpu);
            wall.printLast(fmt::format("round {} wall", round).c_str());
            cpu.printLast("        cpu");
        }
        wall.printMedians("median wall");
        cpu.printMedians("median cpu");
        wall.printBest("best wall");
        cpu.printBest("best cpu");
        fmt::print("target: workbook part under 50% of the queries\n");
        fmt::print("{} sheet lines on {} sheets, file {} bytes\n", queries.lines, build.sheets,
                   build.fileBytes);
    } catch (const std::exception& error) {
        std::cerr << "sheets_bench: " << error.what() << '\n';
        status = 1;
    }
    return status;
}
