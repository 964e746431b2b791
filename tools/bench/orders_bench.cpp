// The orders register on a demo database: opening on a one-year range, searching, sorting by
// the amount and turning to the last page, each as the server handles the browser's event,
// next to the bare fetch of the same statement; and the bytes of the first page.
//
//   orders_bench [size]   size: small | medium | large (default large: 100,000 orders)
#include <fmt/format.h>

#include <chrono>
#include <iostream>

#include "host/main_module.h"
#include "orders/u_orders.h"
#include "tools/bench/demo_database.h"
#include "tools/bench/query_timing.h"
#include "tools/bench/screen_session.h"
#include "tools/demodata/demo_data.h"

namespace {

using bench::bareFetch;
using bench::millisecondsOf;

std::size_t bytesOf(const boost::json::array& ops) {
    return boost::json::serialize(ops).size();
}

void report(const char* step, double eventMs, double referenceMs) {
    fmt::print("{:<28} event {:9.1f} ms   bare fetch {:9.1f} ms   ratio {:5.2f}\n", step, eventMs,
               referenceMs, eventMs / referenceMs);
}

}  // namespace

int main(int argc, char** argv) {
    const auto size = demodata::sizeByName(argc > 1 ? argv[1] : "large");
    if (!size) {
        std::cerr << "usage: orders_bench [small|medium|large]\n";
        return 2;
    }
    int status = 0;
    try {
        bench::DemoDatabase database(*size, "bench");
        auto& connection = database.connection();
        const auto today = database.today();
        bench::ScreenSession screen(database);
        web::TestSession& test = screen.test();
        auto& frame = screen.host().add<Tframe_orders>();
        const auto flush = [&] { return screen.flush(); };
        flush();

        const db::Date last{std::chrono::year_month_day{today}};
        const db::Date first{std::chrono::sys_days{last} - std::chrono::days{365}};
        boost::json::array firstPage;
        const double open = millisecondsOf([&] {
            frame.applyRange(first, last);
            firstPage = flush();
        });
        report("open, one-year range", open, bareFetch(connection, frame.orders()));
        const std::size_t rows = frame.orders().recordCount();

        auto& search = test.byName("undtSearch");
        test.type(search, "ова");
        const double searching = millisecondsOf([&] {
            test.send(search, "change", {{"value", "ова"}});
        });
        report("search \"ова\"", searching, bareFetch(connection, frame.orders()));
        const std::size_t found = frame.orders().recordCount();

        const double sort = millisecondsOf([&] {
            test.send(frame.grid(), "sort", {{"column", 15}, {"dir", "desc"}});
        });
        const int lastPage =
            static_cast<int>((found + frame.grid().pageSize() - 1) / frame.grid().pageSize()) - 1;
        const double page = millisecondsOf([&] {
            test.send(frame.grid(), "page", {{"page", std::max(0, lastPage)}});
        });
        fmt::print("{:<28} event {:9.1f} ms   {:5.1f}% of the open\n", "sort by СУММА ОПЛАТЫ", sort,
                   100.0 * sort / open);
        fmt::print("{:<28} event {:9.1f} ms   {:5.1f}% of the open\n", "turn to the last page",
                   page, 100.0 * page / open);
        fmt::print("rows: {} in the range, {} found; first page sent: {} bytes\n", rows, found,
                   bytesOf(firstPage));
    } catch (const std::exception& error) {
        std::cerr << "orders_bench: " << error.what() << '\n';
        status = 1;
    }
    return status;
}
