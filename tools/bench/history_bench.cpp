// The change history's cost, measured against references run in the same process:
//
// 1. 1,000 order saves, each the order editor's UPDATE of every column in a transaction of
//    its own with one field changed, with the history triggers and with them switched off
//    (the same saves; target: at most 1.3x).
// 2. The history of the busiest order (the one with most history rows) read as the editors
//    show it, against a bare select of its history rows (target: at most 2x).
//
// Medians of the rounds after a warm-up, with their spread. The benchmark fails when a save
// changed no row, when the triggers wrote other than one history row per save (or any with
// the triggers off), or when the history read gave other than a line per row.
//
//   history_bench [rounds] [size]   rounds: default 5; size: small | medium | large |
//                                   CLIENTS,ORDERS (default medium)
//
// Build in release (tools/setup.sh run) and run build/release/tools/bench/history_bench.
#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "db/query.h"
#include "db/script.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "history/change_history.h"
#include "tools/bench/demo_database.h"
#include "tools/bench/figure.h"
#include "tools/bench/query_timing.h"

namespace {

using bench::millisecondsOf;
using bench::require;

constexpr int kSaves = 1000;
constexpr int kBusyOrderChanges = 300;

// The order editor's save: every column written back.
constexpr const char* kSaveSql =
    "UPDATE TB_ORDERS SET ID = :ID, ORDERNUM = :ORDERNUM, ORDERDT = :ORDERDT, "
    "IDCLIENT = :IDCLIENT, PINCD = :PINCD, DQTY = :DQTY, RQTY = :RQTY, CRUSRID = :CRUSRID, "
    "EDUSRID = :EDUSRID, CRTIME = :CRTIME, EDTIME = current_timestamp, STSCD = :STSCD, "
    "REMARK = :REMARK, IDLIMIT = :IDLIMIT, ORDERSRC = :ORDERSRC, ORDERSTATE = :ORDERSTATE, "
    "PQTY = :PQTY, PRICE = :PRICE, ID_GOODS = :ID_GOODS, ID_DRIVER = :ID_DRIVER, "
    "ID_REGION = :ID_REGION, TYPE_PAYMENT = :TYPE_PAYMENT WHERE ID = :Old_ID";

constexpr const char* kHistoryRowsSql =
    "select * from TB_HISTORY where TABLE_NM = 'TB_ORDERS' and ROW_ID = :ROW_ID";

std::int64_t historyRows(db::Connection& connection) {
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    db::Statement count(connection, "select count(*) from TB_HISTORY");
    count.execute(read);
    const std::int64_t rows = count.outputs().at(0).toInt64();
    read.commit();
    return rows;
}

void switchTriggers(db::Connection& connection, bool on) {
    db::executeScript(
        connection, fmt::format("alter trigger TB_ORDERS_HISTORY {};", on ? "active" : "inactive"));
}

struct Ratio {
    std::vector<double> subject, reference;
    void print(const char* subjectName, const char* referenceName) const {
        const bench::Figure s(subject), r(reference);
        fmt::print("  {:<44} {}\n  {:<44} {}\n  ratio {:.2f}x\n", subjectName, s.text(),
                   referenceName, r.text(), s.median() / r.median());
    }
};

// The saves of one round: each order's DQTY becomes its original plus `shift`, every other
// column is written back as it is.
class OrderSaves {
public:
    explicit OrderSaves(db::Connection& connection)
        : connection_(connection),
          read_(connection, db::TransactionKind::ReadCommittedReadOnly),
          orders_(connection, read_),
          save_(connection, kSaveSql) {
        orders_.setSql(fmt::format("select first {} * from TB_ORDERS order by ID", kSaves));
        orders_.open();
        require(orders_.recordCount() == kSaves,
                fmt::format("the database has {} orders, the benchmark saves {}",
                            orders_.recordCount(), kSaves));
    }

    void run(int shift) {
        for (orders_.first(); !orders_.eof(); orders_.next()) {
            for (const std::string& name : save_.parameterNames()) {
                const std::string column = name.starts_with("OLD_") ? name.substr(4) : name;
                save_.setParameter(name, orders_.field(column).value());
            }
            save_.setParameter("DQTY", orders_.field("DQTY").asInteger() + shift);
            db::Transaction write(connection_, db::TransactionKind::SnapshotReadWrite);
            require(save_.execute(write) == 1, "a save changed no order");
            write.commit();
        }
    }

private:
    db::Connection& connection_;
    db::Transaction read_;
    db::Query orders_;
    db::Statement save_;
};

Ratio benchSaves(db::Connection& connection, int rounds) {
    OrderSaves saves(connection);
    Ratio ratio;
    int shift = 0;
    for (int round = 0; round <= rounds; ++round) {
        // Each variant's saves change DQTY again, so every save is a change.
        const auto timed = [&](bool triggers) {
            switchTriggers(connection, triggers);
            const std::int64_t before = historyRows(connection);
            const double ms = millisecondsOf([&] { saves.run(++shift); });
            const std::int64_t written = historyRows(connection) - before;
            require(written == (triggers ? kSaves : 0),
                    fmt::format("{} saves with the triggers {} wrote {} history rows", kSaves,
                                triggers ? "on" : "off", written));
            return ms;
        };
        const double with = timed(true);
        const double without = timed(false);
        if (round > 0) {  // the first round warms up
            ratio.subject.push_back(with);
            ratio.reference.push_back(without);
        }
    }
    switchTriggers(connection, true);
    return ratio;
}

// Gives the first order a long history: changes of plain, priced, chosen and looked-up
// fields.
void makeBusyOrder(db::Connection& connection) {
    db::Statement change(connection,
                         "update TB_ORDERS set DQTY = :n, PRICE = 100 + :n, "
                         "TYPE_PAYMENT = mod(:n, 4) + 1, ORDERSTATE = mod(:n, 2), "
                         "ID_GOODS = (select min(ID) from TB_GOODS), "
                         "REMARK = 'Звонок ' || :n where ID = (select min(ID) from TB_ORDERS)");
    for (int n = 0; n < kBusyOrderChanges; ++n) {
        db::Transaction write(connection, db::TransactionKind::SnapshotReadWrite);
        change.setParameter("n", n);
        change.execute(write);
        write.commit();
    }
}

Ratio benchBusiestHistory(db::Connection& connection, int rounds) {
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    db::Query busiest(connection, read);
    busiest.setSql(
        "select first 1 ROW_ID, count(*) as N from TB_HISTORY where TABLE_NM = 'TB_ORDERS' "
        "group by ROW_ID order by 2 desc");
    busiest.open();
    require(!busiest.isEmpty(), "no order has a history");
    const std::int32_t orderId = busiest.field("ROW_ID").asInteger();

    db::Query rows(connection, read);
    rows.setSql(kHistoryRowsSql);
    rows.setParameter("ROW_ID", orderId);
    rows.open();
    fmt::print("busiest order {}: {} history rows\n", orderId, rows.recordCount());

    // The history's own statement fetched bare: what of the difference is the engine's.
    db::Query statement(connection, read);
    statement.setSql(history::historySql(history::orderHistoryScope()));
    statement.setParameter("ROW_ID", orderId);
    std::vector<double> statementTimes;

    Ratio ratio;
    for (int round = 0; round <= rounds; ++round) {
        const double statementAlone =
            millisecondsOf([&] { bench::fetchBare(connection, statement); });
        std::size_t lines = 0;
        const double shown = millisecondsOf([&] {
            db::Transaction own(connection, db::TransactionKind::ReadCommittedReadOnly);
            lines =
                history::readHistory(connection, own, history::orderHistoryScope(), orderId).size();
            own.commit();
        });
        require(lines == rows.recordCount(),
                fmt::format("the history shows {} lines for {} rows", lines, rows.recordCount()));
        std::size_t fetched = 0;
        const double bare = millisecondsOf([&] { fetched = bench::fetchBare(connection, rows); });
        require(fetched == rows.recordCount(), "the bare select found other rows");
        if (round > 0) {
            ratio.subject.push_back(shown);
            ratio.reference.push_back(bare);
            statementTimes.push_back(statementAlone);
        }
    }
    fmt::print("  {:<44} {}\n", "its statement alone, fetched bare",
               bench::Figure(statementTimes).text());
    read.commit();
    return ratio;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const auto size = bench::sizeFromText(argc > 2 ? argv[2] : "medium");
    if (!size || rounds < 1) {
        fmt::print(stderr, "usage: history_bench [rounds] [small|medium|large|CLIENTS,ORDERS]\n");
        return 2;
    }
    return bench::runBenchmark("history_bench", [&] {
        bench::DemoDatabase database(*size, "history-bench");
        db::Connection& session = database.connection();
        session.serve(db::ServedUser{1, "Администратор"});
        fmt::print("{} rounds after a warm-up, medians of wall time (min, max)\n", rounds);
        benchSaves(session, rounds)
            .print("1,000 order saves with the history", "the same saves without it");
        makeBusyOrder(session);
        benchBusiestHistory(session, rounds)
            .print("history of the busiest order, as shown", "bare select of its rows");
    });
}
