// The day's plan of standing deliveries and the orders made from it, measured against
// references run in the same process:
//
// 1. The plan of tomorrow for every client with a schedule, against one engine pass over the
//    schedule tables (schedules with their clients, pauses, skips) (target: at most 2x).
// 2. Making tomorrow's orders, against one bulk insert of the same order rows in one
//    transaction (target: at most 2x).
// 3. The week view (the plan of the seven days from tomorrow) against the day's plan (target:
//    at most 3x).
//
// Medians of the rounds after a warm-up, with their spread. The benchmark fails when the plan
// has no planned row, when making the orders made none or other than the planned rows, or
// when the bulk insert wrote another number of rows.
//
//   plan_bench [rounds] [size]   rounds: default 5; size: small | medium | large |
//                                CLIENTS,ORDERS (default 20000,1000000)
//
// Build in release (tools/setup.sh run) and run build/release/tools/bench/plan_bench.
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/statement.h"
#include "db/transaction.h"
#include "schedule/day_plan.h"
#include "schedule/order_making.h"
#include "tools/bench/demo_database.h"
#include "tools/bench/engine_pass.h"
#include "tools/bench/figure.h"

namespace {

using namespace std::chrono;
using bench::require;

constexpr const char* kScheduleTablesSql[] = {
    "select s.*, c.IDGOOD, c.IDDRIVER, c.IDREGION, c.STSCD\n"
    "from TB_SCHEDULES s join TB_CLIENTS c on c.ID = s.ID_CLIENT",
    "select * from TB_SCHEDULE_PAUSES",
    "select * from TB_SCHEDULE_SKIPS",
};

constexpr const char* kOrderColumns =
    "ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, EDUSRID, CRTIME, EDTIME, "
    "STSCD, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, ID_REGION, TYPE_PAYMENT";

void print(const char* subjectName, const bench::Figure& subject, const char* referenceName,
           const bench::Figure& reference, double target) {
    const double ratio = subject.median() / reference.median();
    fmt::print("  {:<52} {}\n  {:<52} {}\n  ratio {:.2f}x (target at most {:.0f}x)\n", subjectName,
               subject.text(), referenceName, reference.text(), ratio, target);
}

std::size_t plannedRows(const schedule::Plan& plan) {
    std::size_t planned = 0;
    for (const auto& row : plan.rows) {
        planned += row.state == schedule::PlanState::Planned ? 1 : 0;
    }
    return planned;
}

void execute(db::Connection& connection, const std::string& sql, db::Date day) {
    db::Transaction write(connection, db::TransactionKind::SnapshotReadWrite);
    db::Statement statement(connection, sql);
    statement.setParameter("day", day);
    write.start();
    statement.execute(write);
    write.commit();
}

// Forgets the orders the plan made for `day`, so that the next run makes them again.
void forgetMadeOrders(db::Connection& connection, db::Date day) {
    execute(connection, "delete from TB_ORDERS where ORDERDT = :day and ORDERSRC = 4", day);
    execute(connection, "delete from TB_SCHEDULE_ORDERS where PLAN_DT = :day", day);
}

std::vector<std::vector<db::Value>> madeOrders(db::Connection& connection, db::Date day) {
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    db::Statement select(connection, fmt::format("select {} from TB_ORDERS where ORDERDT = "
                                                 ":day and ORDERSRC = 4",
                                                 kOrderColumns));
    select.setParameter("day", day);
    std::vector<std::vector<db::Value>> rows;
    std::vector<db::Value> row;
    for (db::Cursor cursor = select.openCursor(read); cursor.fetch(row);) {
        rows.push_back(row);
    }
    return rows;
}

void benchPlan(db::Connection& connection, db::Date day, int rounds) {
    db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
    read.start();
    std::size_t planned = 0;
    const bench::Figure plan = bench::measure(
        rounds, [&] { planned = plannedRows(schedule::readPlan(connection, read, day, day)); });
    require(planned > 0, "the plan of tomorrow has no planned row");
    std::vector<std::unique_ptr<bench::EnginePass>> passes;
    for (const char* sql : kScheduleTablesSql) {
        passes.push_back(std::make_unique<bench::EnginePass>(connection, read, sql));
    }
    std::uint64_t scheduleRows = 0;
    const bench::Figure engine = bench::measure(rounds, [&] {
        scheduleRows = 0;
        for (const auto& pass : passes) {
            scheduleRows += pass->run(read);
        }
    });
    require(scheduleRows > 0, "the schedule tables are empty");
    fmt::print("tomorrow: {} planned rows of {} schedule rows\n", planned, scheduleRows);
    print("the plan of tomorrow", plan, "one engine pass over the schedule tables", engine, 2);

    const db::Date weekEnd{sys_days{day} + days{6}};
    std::size_t weekRows = 0;
    const bench::Figure week = bench::measure(
        rounds, [&] { weekRows = schedule::readPlan(connection, read, day, weekEnd).rows.size(); });
    require(weekRows > planned, "the week has no more rows than its first day");
    print("the week view (seven days)", week, "the plan of tomorrow", plan, 3);
    read.commit();
}

void benchMaking(db::Connection& connection, db::Date day, int rounds) {
    int made = 0;
    const bench::Figure making = bench::measure(
        rounds, [&] { forgetMadeOrders(connection, day); },
        [&] {
            db::Transaction write(connection, db::TransactionKind::SnapshotReadWrite);
            made = schedule::makeOrders(connection, write, {.day = day, .userId = 1});
        });
    require(made > 0, "making tomorrow's orders made none");
    const auto rows = madeOrders(connection, day);
    require(rows.size() == static_cast<std::size_t>(made),
            fmt::format("{} orders made, {} found", made, rows.size()));

    std::string values;
    for (std::string_view rest = kOrderColumns; !rest.empty();) {
        const auto comma = rest.find(", ");
        values += (values.empty() ? ":" : ", :") + std::string(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? "" : rest.substr(comma + 2);
    }
    db::Statement insert(
        connection, fmt::format("insert into TB_ORDERS ({}) values ({})", kOrderColumns, values));
    std::size_t inserted = 0;
    const bench::Figure bulk = bench::measure(
        rounds, [&] { forgetMadeOrders(connection, day); },
        [&] {
            db::Transaction write(connection, db::TransactionKind::SnapshotReadWrite);
            write.start();
            inserted = 0;
            for (const auto& row : rows) {
                for (std::size_t i = 0; i < row.size(); ++i) {
                    insert.setParameter(insert.parameterNames()[i], row[i]);
                }
                inserted += insert.execute(write);
            }
            write.commit();
        });
    require(inserted == rows.size(), "the bulk insert wrote another number of rows");
    fmt::print("tomorrow: {} orders made\n", made);
    print("making tomorrow's orders", making, "one bulk insert of the same rows", bulk, 2);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::string sizeText = argc > 2 ? argv[2] : "20000,1000000";
    if (rounds < 1) {
        fmt::print(stderr, "usage: plan_bench [rounds] [small|medium|large|CLIENTS,ORDERS]\n");
        return 2;
    }
    return bench::runBenchmark("plan_bench", [&] {
        bench::MeasuredDatabase database(sizeText, "plan-bench");
        db::Connection& connection = database.connection();
        connection.serve(db::ServedUser{1, "Администратор"});
        const db::Date tomorrow{floor<days>(system_clock::now()) + days{1}};
        fmt::print("{} rounds after a warm-up, medians of wall time (min, max)\n", rounds);
        benchPlan(connection, tomorrow, rounds);
        benchMaking(connection, tomorrow, rounds);
    });
}
