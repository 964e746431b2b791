// The orders register on a demo database: opening on a one-year range, searching, sorting by
// the amount and turning pages, each as the server handles the browser's event, next to the
// bare fetch of the same statement; and the bytes of the first page. Each figure is the
// median of several rounds after a warm-up. The benchmark fails when a step did not do its
// work: an event refused or failed, an empty range, a search that filtered nothing, a sort
// that did not reorder, a page turn that did not move.
//
//   orders_bench [size] [rounds]   size: small | medium | large (default large: 100,000
//                                  orders) or CLIENTS,ORDERS; rounds: default 5
//
// The 1,000,000-order demo (20000,1000000) takes about three and a half minutes to generate
// and load before the figures start.
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "orders/u_orders.h"
#include "tools/bench/demo_database.h"
#include "tools/bench/query_timing.h"
#include "tools/bench/screen_session.h"
#include "tools/demodata/demo_data.h"

namespace {

using bench::Figure;
using bench::require;

void report(const char* step, const Figure& event, const Figure& reference) {
    fmt::print("{:<24} event {}   bare fetch {}   ratio {:.2f}\n", step, event.text(),
               reference.text(), event.median() / reference.median());
}

void reportShare(const char* step, const Figure& event, const Figure& open) {
    fmt::print("{:<24} event {}   {:.1f}% of the open\n", step, event.text(),
               100.0 * event.median() / open.median());
}

std::size_t columnOf(const web::DataGrid& grid, std::string_view field) {
    for (std::size_t index = 0; index < grid.columnCount(); ++index) {
        if (grid.column(index).field == field) {
            return index;
        }
    }
    throw bench::NotMeasured(fmt::format("the grid shows no column {}", field));
}

}  // namespace

int main(int argc, char** argv) {
    const auto size = bench::sizeFromText(argc > 1 ? argv[1] : "large");
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (!size || rounds < 1) {
        std::cerr << "usage: orders_bench [small|medium|large|CLIENTS,ORDERS] [rounds]\n";
        return 2;
    }
    const int status = bench::runBenchmark("orders_bench", [&] {
        fmt::print("demo database: {} clients, {} orders; {} rounds after a warm-up\n",
                   size->clients, size->orders, rounds);
        bench::DemoDatabase database(*size, "orders-bench");
        fmt::print("demo database generated and loaded in {:.1f} s\n", database.secondsToMake());
        auto& connection = database.connection();
        bench::ScreenSession screen(database);
        auto& frame = screen.host().add<Tframe_orders>();
        screen.flush();
        auto& orders = frame.orders();

        const db::Date last{std::chrono::year_month_day{database.today()}};
        const db::Date first{std::chrono::sys_days{last} - std::chrono::days{365}};
        boost::json::array firstPage;
        const Figure open = bench::measure(rounds, [&] {
            frame.applyRange(first, last);
            firstPage = screen.flush();
        });
        const std::size_t rows = orders.recordCount();
        require(rows > 0, "the one-year range holds no orders");
        report("open, one-year range", open, bench::bareFetch(connection, orders, rounds));

        // The box is cleared before each round (the whole range again), so that each round
        // types the text anew and searches.
        auto& search = screen.test().byName("undtSearch");
        std::size_t found = 0;
        const Figure searching = bench::measure(
            rounds,
            [&] {
                screen.send(search, "value", {{"value", ""}});
                require(orders.recordCount() == rows,
                        "clearing the search did not list the "
                        "whole range again");
            },
            [&] {
                screen.send(search, "value", {{"value", "ова"}});
                found = orders.recordCount();
                require(found > 0 && found < rows,
                        fmt::format("the search found {} of the range's {} orders", found, rows));
            });
        report("search \"ова\"", searching, bench::bareFetch(connection, orders, rounds));

        // Rounds sort one way and the other, so each reorders the list.
        const std::size_t amount = columnOf(frame.grid(), "SUMMA");
        const std::size_t amountField = orders.field("SUMMA").index();
        bool descending = false;
        std::string highest, lowest;
        const Figure sort = bench::measure(rounds, [&] {
            descending = !descending;
            screen.send(frame.grid(), "sort",
                        {{"column", static_cast<std::int64_t>(amount)},
                         {"dir", descending ? "desc" : "asc"}});
            (descending ? highest : lowest) = orders.value(0, amountField).toString();
        });
        require(!highest.empty() && !lowest.empty() && highest != lowest,
                fmt::format("sorting by the amount did not reorder the list (first amount {} "
                            "both ways)",
                            highest));

        const std::size_t pageSize = frame.grid().pageSize();
        const std::size_t lastPage = (found + pageSize - 1) / pageSize - 1;
        require(lastPage > 0, "the search result fits one page: no page to turn to");
        std::size_t wanted = 0;
        const Figure page = bench::measure(rounds, [&] {
            wanted = wanted == lastPage ? 0 : lastPage;
            screen.send(frame.grid(), "page", {{"page", static_cast<std::int64_t>(wanted)}});
            require(frame.grid().page() == wanted,
                    fmt::format("turning to page {} left the grid on page {}", wanted + 1,
                                frame.grid().page() + 1));
        });
        reportShare("sort by СУММА ОПЛАТЫ", sort, open);
        reportShare("turn to the last page", page, open);
        fmt::print("rows: {} in the range, {} found; first page sent: {} bytes\n", rows, found,
                   boost::json::serialize(firstPage).size());
    });
    db::shutdownFirebird();
    return status;
}
