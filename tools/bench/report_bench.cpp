// The reconciliation statement, measured against references run in the same process:
//
// 1. A statement of 5,000 lines (a demo client given 5,000 daily orders) filled into the
//    template and written as .xls, next to the plain table writer writing the same lines
//    without a template. Both start from the fetched result; the ratio shows that the band
//    copies cost no more than writing the lines (target: at most 2x).
// 2. SALDO_AKT for the demo client with the most orders over the last year, next to a bare
//    select of that client's orders of the same year (target: at most 3x); and the same for
//    the client of the long statement, whose 5,000 earlier orders make up its opening
//    balance (no target: that sum grows with the client's history).
//
// Medians of the rounds after a warm-up, with their spread. The benchmark fails when the
// statement has no lines, the select no orders, or a file was not written.
//
//   report_bench [rounds] [size]   rounds: default 7; size: small | medium | large |
//                                  CLIENTS,ORDERS (default large: 100,000 orders)
//
// Build in release (tools/setup.sh run) and run build/release/tools/bench/report_bench.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "dataview/query_table_source.h"
#include "db/query.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "host/formats.h"
#include "host/schema/index_statistics.h"
#include "reports/statement_template.h"
#include "reports/statement_workbook.h"
#include "tools/bench/demo_database.h"
#include "tools/bench/figure.h"
#include "xls/table_writer.h"
#include "xls/xls_writer.h"
#include "xls/xlsx_reader.h"

namespace {

using namespace std::chrono;

constexpr int kLongStatementLines = 5000;
constexpr const char* kStatementSql = "SELECT * FROM SALDO_AKT(:p_beg, :p_end, :p_idclient)";
constexpr const char* kOrdersSql =
    "select * from TB_ORDERS where IDCLIENT = :p_idclient and ORDERDT between :p_beg and :p_end "
    "order by ORDERDT, ID";

using bench::millisecondsOf;
using bench::require;

db::Date dayOf(sys_days day) {
    return db::Date{day};
}

// Gives the demo client `clientId` one order a day for 5,000 days from 01.01.1990, long
// before the demo data's year.
void addLongHistory(db::Connection& connection, int clientId) {
    db::Transaction write(connection, db::TransactionKind::SnapshotReadWrite);
    db::Statement insert(
        connection,
        "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, PRICE, "
        "ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD) "
        "with recursive n (i) as (select 0 from rdb$database union all "
        "select i + 1 from n where i < 99) "
        "select 9000000 + a.i * 100 + b.i, 'H-' || (a.i * 100 + b.i), "
        "dateadd(a.i * 100 + b.i day to date '1990-01-01'), c.ID, c.PINCD, mod(b.i, 7) + 1, 0, "
        "mod(a.i, 5), 100 + mod(b.i, 11), 1, 1, 1, c.IDDRIVER, 1, current_timestamp, 1 "
        "from n a cross join n b cross join TB_CLIENTS c where a.i < 50 and c.ID = :p_id");
    insert.setParameter("p_id", clientId);
    insert.execute(write);
    write.commit();
}

struct Ratio {
    std::vector<double> subject, reference;
    void print(const char* subjectName, const char* referenceName) const {
        const bench::Figure s(subject), r(reference);
        fmt::print("  {:<44} {}\n  {:<44} {}\n  ratio {:.2f}x\n", subjectName, s.text(),
                   referenceName, r.text(), s.median() / r.median());
    }
};

// Fails unless `file` was written with something in it.
void requireWritten(const std::filesystem::path& file) {
    require(std::filesystem::exists(file) && std::filesystem::file_size(file) > 0,
            file.filename().string() + " was not written");
    std::filesystem::remove(file);
}

Ratio benchLongStatement(db::Connection& connection, int clientId, int rounds,
                         const std::filesystem::path& folder) {
    const auto templ =
        std::filesystem::path(DROPLINE_SOURCE_DIR) / "files" / "aktsverka_template.xlsx";
    const host::FormatSettings formats;
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    db::Query statement(connection, read);
    statement.setSql(kStatementSql);
    statement.setParameter("p_beg", db::Date{year{1990} / 1 / 1});
    statement.setParameter("p_end", db::Date{year{2003} / 12 / 31});
    statement.setParameter("p_idclient", std::to_string(clientId));
    statement.open();
    const reports::QueryStatementRows rows(statement, formats);
    require(rows.lineCount() > 0, "the long statement has no lines");
    fmt::print("statement of {} lines:\n", rows.lineCount());

    Ratio ratio;
    for (int round = 0; round <= rounds; ++round) {
        const double filled = millisecondsOf([&] {
            xls::Workbook book;
            xls::readXlsx(templ, book);
            reports::fillStatement(book, rows, "Составили настоящий акт");
            xls::saveXls(book, folder / "statement.xls");
        });
        requireWritten(folder / "statement.xls");
        // The same lines as a plain table: only the line columns shown.
        for (std::size_t i = 0; i < statement.fieldCount(); ++i) {
            statement.field(i).setVisible(statement.field(i).name().starts_with("ROW_"));
        }
        const double plain = millisecondsOf([&] {
            xls::Workbook book;
            dataview::QueryTableSource source(statement);
            xls::writeTable(book.addSheet("Строки"), 0, 0, source);
            xls::saveXls(book, folder / "table.xls");
        });
        requireWritten(folder / "table.xls");
        if (round > 0) {  // the first round warms up
            ratio.subject.push_back(filled);
            ratio.reference.push_back(plain);
        }
    }
    read.commit();
    return ratio;
}

Ratio benchSaldoAkt(db::Connection& connection, int clientId, sys_days today, int rounds) {
    // Both queries are kept and re-opened, as the report frame keeps its query.
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    const auto prepared = [&](const char* sql) {
        auto query = std::make_unique<db::Query>(connection, read);
        query->setSql(sql);
        query->setParameter("p_beg", dayOf(today - days{365}));
        query->setParameter("p_end", dayOf(today));
        query->setParameter("p_idclient", clientId);
        return query;
    };
    const auto statement = prepared(kStatementSql);
    const auto orders = prepared(kOrdersSql);
    const auto reopen = [](db::Query& query) {
        return millisecondsOf([&] {
            query.close();
            query.open();
        });
    };
    Ratio ratio;
    for (int round = 0; round <= rounds; ++round) {
        const double saldo = reopen(*statement);
        const double bare = reopen(*orders);
        if (round > 0) {
            ratio.subject.push_back(saldo);
            ratio.reference.push_back(bare);
        }
    }
    require(statement->recordCount() > 0, "SALDO_AKT gave no lines");
    require(orders->recordCount() > 0, "the bare select found no orders");
    fmt::print("SALDO_AKT over a year: {} lines; bare select: {} orders\n",
               statement->recordCount(), orders->recordCount());
    read.commit();
    return ratio;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    const auto size = bench::sizeFromText(argc > 2 ? argv[2] : "large");
    if (!size || rounds < 1) {
        fmt::print(stderr, "usage: report_bench [rounds] [small|medium|large|CLIENTS,ORDERS]\n");
        return 2;
    }
    return bench::runBenchmark("report_bench", [&] {
        bench::DemoDatabase database(*size, "report-bench");
        const auto& data = database.data();
        std::map<int, int> ordersOf;  // client index → orders
        for (const auto& order : data.orders) {
            ++ordersOf[order.clientIndex];
        }
        // The long history goes to the first client; the busiest is another one, so that its
        // statement has no 5,000 earlier orders to sum.
        ordersOf.erase(0);
        const auto busiest =
            std::max_element(ordersOf.begin(), ordersOf.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
        require(busiest != ordersOf.end(), "the demo data has no second client with orders");
        const int busiestId = data.clients.at(busiest->first).id;
        const int longId = data.clients.front().id;
        addLongHistory(database.connection(), longId);
        host::schema::refreshIndexStatistics(database.connection());  // the long history
        // The attachment that made the database keeps SALDO_AKT compiled with the plans of
        // its then empty tables; a server started on the database compiles it afresh.
        database.reattach();
        db::Connection& session = database.connection();

        fmt::print(
            "{} rounds after a warm-up ({} for SALDO_AKT), medians of wall time (min, max)\n",
            rounds, rounds * 20);
        benchLongStatement(session, longId, rounds, database.folder())
            .print("filled into the template and written", "plain table of the same lines");
        // A statement of a year takes about a millisecond: many calls make its median steady.
        benchSaldoAkt(session, busiestId, database.today(), rounds * 20)
            .print("SALDO_AKT, client with most orders", "bare select of its orders");
        benchSaldoAkt(session, longId, database.today(), rounds * 20)
            .print("SALDO_AKT, client with 5,000 earlier orders", "bare select of its orders");
    });
}
