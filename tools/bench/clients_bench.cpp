// The clients register on a demo database, each step as the server handles the browser's
// event next to the least work it can cost, measured in the same run (medians of rounds
// after a warm-up, with their spread):
//   - opening the register against the bare fetch of GET_CLIENTS(NULL, 0);
//   - GET_CLIENTS(NULL, 0) itself against one grouped scan of the orders;
//   - moving to another client (history re-read and totals) against the bare fetch of the
//     history, and against that fetch with its statement prepared once;
//   - the clients workbook against the list's query; and the bytes of the first page.
// The benchmark fails when a step did not do its work: an event refused or failed, an empty
// list, a cursor move that left the cursor or the history where they were, no workbook.
//
//   clients_bench [size] [rounds]   size: small | medium | large (default: 2,000 clients,
//                                   100,000 orders) or CLIENTS,ORDERS, e.g. 20000,1000000;
//                                   rounds: default 5
//
// The 1,000,000-order demo (20000,1000000) takes about three and a half minutes to generate
// and load before the figures start.
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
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

using bench::Figure;
using bench::require;

constexpr const char* kGroupedScan =
    "select IDCLIENT, sum(DQTY), sum(RQTY), max(ORDERDT) from TB_ORDERS group by IDCLIENT";

void report(const char* step, const Figure& measured, const char* reference,
            const Figure& referenceFigure, double target) {
    fmt::print("{:<24} {}   {:<22} {}   ratio {:.2f} (target {:.1f})\n", step, measured.text(),
               reference, referenceFigure.text(), measured.median() / referenceFigure.median(),
               target);
}

}  // namespace

int main(int argc, char** argv) {
    const auto size = bench::sizeFromText(argc > 1 ? argv[1] : "large");
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (!size || rounds < 1) {
        std::cerr << "usage: clients_bench [small|medium|large|CLIENTS,ORDERS] [rounds]\n";
        return 2;
    }
    const int status = bench::runBenchmark("clients_bench", [&] {
        fmt::print("demo database: {} clients, {} orders; {} rounds after a warm-up\n",
                   size->clients, size->orders, rounds);
        bench::DemoDatabase database(*size, "clients-bench");
        fmt::print("demo database generated and loaded in {:.1f} s\n", database.secondsToMake());
        auto& connection = database.connection();
        bench::ScreenSession screen(database);
        web::Form& host = screen.host();

        Tframe_customers* frame = nullptr;
        boost::json::array firstPage;
        const Figure open = bench::measure(rounds, [&] {
            if (frame != nullptr) {
                host.removeChild(*frame);
                screen.flush();
            }
            frame = &host.add<Tframe_customers>();
            firstPage = screen.flush();
        });
        const std::size_t clients = frame->clients().recordCount();
        require(clients > 1, fmt::format("the register lists {} clients", clients));
        const Figure list = bench::bareFetch(connection, frame->clients(), rounds);
        report("open the register", open, "GET_CLIENTS(NULL, 0)", list, 1.3);

        db::Query grouped(connection, host::TUniMainModule::of(*frame).trRead);
        grouped.setSql(kGroupedScan);
        report("GET_CLIENTS(NULL, 0)", list, "grouped orders scan",
               bench::bareFetch(connection, grouped, rounds), 2.0);

        // Each move goes to a client other than the current one, and must take the cursor
        // and the history there.
        std::size_t row = 0;
        std::size_t historyRows = 0;
        auto& history = frame->history();
        const auto idField = frame->clients().field("IDCLIENT").index();
        // A move takes well under a millisecond: many of them make its median steady.
        const int moves = rounds * 20;
        const Figure move = bench::measure(moves, [&] {
            const db::Value before = history.parameter("IDCLIENT");
            row = (row + 7) % clients;
            screen.send(frame->grid(), "select", {{"row", static_cast<std::int64_t>(row)}});
            require(history.parameter("IDCLIENT") != before,
                    "the move left the history on the client it showed");
            require(frame->clients().recNo() == row + 1,
                    fmt::format("selecting row {} left the cursor on row {}", row + 1,
                                frame->clients().recNo()));
            const db::Value client = frame->clients().value(row, idField);
            require(history.parameter("IDCLIENT") == client,
                    fmt::format("the history shows client {}, not the selected {}",
                                history.parameter("IDCLIENT").toString(), client.toString()));
            historyRows += history.recordCount();
        });
        require(historyRows > 0, "no client moved to had any orders in the history");
        require(!history.isEmpty(), "the last client moved to has no history to fetch");
        report("move to another client", move, "history fetch",
               bench::bareFetch(connection, history, moves), 1.5);
        // The fetch above prepares its statement each time; the screen's query is prepared
        // once. This reference is the one like for like.
        const Figure prepared = bench::preparedFetch(connection, history, moves);
        fmt::print("{:<24} {}   {:<22} {}   ratio {:.2f}\n", "move to another client", move.text(),
                   "prepared history fetch", prepared.text(), move.median() / prepared.median());

        std::uintmax_t workbookBytes = 0;
        const Figure workbook = bench::measure(rounds, [&] {
            const auto file =
                clients::writeClientsWorkbook(frame->clients(), Tframe_customers::kTitle,
                                              "01.01.2030 10:00:00", database.folder());
            require(file.has_value(), "the clients workbook was not written");
            workbookBytes = std::filesystem::file_size(*file);
            std::filesystem::remove(*file);
        });
        require(workbookBytes > 0, "the clients workbook is empty");
        fmt::print("{:<24} {}   {:.1f}% of the list's query (target under 50%)\n",
                   "clients workbook", workbook.text(), 100.0 * workbook.median() / list.median());
        fmt::print("clients listed: {}; first page sent: {} bytes (target under 100 KB)\n", clients,
                   boost::json::serialize(firstPage).size());
    });
    db::shutdownFirebird();
    return status;
}
