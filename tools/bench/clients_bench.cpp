// The clients register on a demo database, each step as the server handles the browser's
// event next to the least work it can cost, measured in the same run (medians of rounds):
//   - opening the register against the bare fetch of GET_CLIENTS(NULL, 0);
//   - GET_CLIENTS(NULL, 0) itself against one grouped scan of the orders;
//   - moving to another client (history re-read and totals) against the bare fetch of the
//     history;
//   - the clients workbook against the list's query; and the bytes of the first page.
//
//   clients_bench [size]   size: small | medium | large (default: 2,000 clients, 100,000
//                          orders) or CLIENTS,ORDERS, e.g. 20000,1000000
#include <fmt/format.h>

#include <iostream>
#include <string>

#include "clients/client_workbooks.h"
#include "clients/u_clients.h"
#include "host/main_module.h"
#include "tools/bench/demo_database.h"
#include "tools/bench/query_timing.h"
#include "tools/bench/screen_session.h"
#include "tools/demodata/demo_data.h"

namespace {

constexpr int kRounds = 5;

constexpr const char* kGroupedScan =
    "select IDCLIENT, sum(DQTY), sum(RQTY), max(ORDERDT) from TB_ORDERS group by IDCLIENT";

std::optional<demodata::DemoSize> sizeOf(const std::string& text) {
    if (const auto comma = text.find(','); comma != std::string::npos) {
        return demodata::DemoSize{std::stoi(text.substr(0, comma)),
                                  std::stoi(text.substr(comma + 1))};
    }
    return demodata::sizeByName(text);
}

void report(const char* step, double stepMs, const char* reference, double referenceMs,
            double target) {
    fmt::print("{:<34} {:9.1f} ms   {:<22} {:9.1f} ms   ratio {:5.2f} (target {:.1f})\n", step,
               stepMs, reference, referenceMs, stepMs / referenceMs, target);
}

}  // namespace

int main(int argc, char** argv) {
    const auto size = sizeOf(argc > 1 ? argv[1] : "large");
    if (!size) {
        std::cerr << "usage: clients_bench [small|medium|large|CLIENTS,ORDERS]\n";
        return 2;
    }
    int status = 0;
    try {
        fmt::print("demo database: {} clients, {} orders\n", size->clients, size->orders);
        bench::DemoDatabase database(*size, "clients-bench");
        auto& connection = database.connection();
        bench::ScreenSession screen(database);
        web::Form* host = &screen.host();
        web::TestSession& test = screen.test();
        const auto flush = [&] { return screen.flush(); };

        Tframe_customers* frame = nullptr;
        boost::json::array firstPage;
        const double open = bench::medianMilliseconds(kRounds, [&] {
            if (frame != nullptr) {
                host->removeChild(*frame);
                flush();
            }
            frame = &host->add<Tframe_customers>();
            firstPage = flush();
        });
        const double list = bench::medianMilliseconds(
            kRounds, [&] { bench::bareFetch(connection, frame->clients()); });
        report("open the register", open, "GET_CLIENTS(NULL, 0)", list, 1.3);

        db::Query grouped(connection, host::TUniMainModule::of(*frame).trRead);
        grouped.setSql(kGroupedScan);
        const double scan =
            bench::medianMilliseconds(kRounds, [&] { bench::bareFetch(connection, grouped); });
        report("GET_CLIENTS(NULL, 0)", list, "grouped orders scan", scan, 2.0);

        const std::size_t clients = frame->clients().recordCount();
        std::size_t row = 0;
        double historyFetch = 0;
        const double move = bench::medianMilliseconds(kRounds * 2, [&] {
            row = (row + 7) % clients;
            test.send(frame->grid(), "select", {{"row", static_cast<std::int64_t>(row)}});
        });
        historyFetch = bench::medianMilliseconds(
            kRounds * 2, [&] { bench::bareFetch(connection, frame->history()); });
        report("move to another client", move, "history fetch", historyFetch, 1.5);

        const double workbook = bench::medianMilliseconds(kRounds, [&] {
            clients::writeClientsWorkbook(frame->clients(), Tframe_customers::kTitle,
                                          "01.01.2030 10:00:00", database.folder());
        });
        fmt::print("{:<34} {:9.1f} ms   {:5.1f}% of the list's query (target under 50%)\n",
                   "clients workbook", workbook, 100.0 * workbook / list);
        fmt::print("clients listed: {}; first page sent: {} bytes (target under 100 KB)\n", clients,
                   boost::json::serialize(firstPage).size());
    } catch (const std::exception& error) {
        std::cerr << "clients_bench: " << error.what() << '\n';
        status = 1;
    }
    return status;
}
