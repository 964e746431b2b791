/*
 * Creates the orders a day's plan still lacks, in one transaction. Each due row first claims its
 * place in TB_SCHEDULE_ORDERS and then gets its order in TB_ORDERS; a unique key hit on either
 * skips that row and the rest go on. Any other error rolls back the whole run.
 */
#include "schedule/order_making.h"

#include <fmt/format.h>

#include <map>

#include "db/error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "schedule/day_plan.h"

namespace schedule {
namespace {

constexpr const char* kRecordSql =
    "insert into TB_SCHEDULE_ORDERS (ID_CLIENT, PLAN_DT, ID_SCHEDULE, ID_ORDER, CRUSRID, "
    "CRTIME)\n"
    "values (:client, :day, :schedule, :orderId, :userId, current_timestamp)";

// Goes by client and day alone, so the records of all the client's schedules for that day are
// removed.
constexpr const char* kForgetSql =
    "delete from TB_SCHEDULE_ORDERS where ID_CLIENT = :client and PLAN_DT = :day";

constexpr const char* kUndoRecordSql =
    "delete from TB_SCHEDULE_ORDERS\n"
    "where ID_CLIENT = :client and PLAN_DT = :day and ID_SCHEDULE = :schedule";

constexpr const char* kOrderSql =
    "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, "
    "EDUSRID, CRTIME, EDTIME, STSCD, ORDERSRC, ORDERSTATE, PQTY, PRICE, ID_GOODS, ID_DRIVER, "
    "ID_REGION, TYPE_PAYMENT)\n"
    "values (:id, :number, :day, :client, :pincd, :bottles, 0, :userId, :userId, "
    "current_timestamp, current_timestamp, 1, :source, 0, :bottles, :price, :good, :driver, "
    ":region, :payment)";

// Order numbers go on from the user's orders of that day, as the order editor numbers them.
constexpr const char* kNumberedSql =
    "select count(*) from TB_ORDERS where CRUSRID = :userId and ORDERDT = :day";

// The left join keeps one row even when TB_GOODS is empty, so the fallback price still arrives.
constexpr const char* kPricesSql =
    "select g.ID, g.PRICE, (select first 1 s.PRICE from TBL_SETTING s order by s.ID)\n"
    "from RDB$DATABASE left join TB_GOODS g on 1 = 1";

// Reserves `count` order keys at once; returns the first.
constexpr const char* kReserveKeysSql =
    "select gen_id(GEN_TB_ORDERS_ID, cast(:count as bigint)) from RDB$DATABASE";

// Prices by goods id, with one fallback for a good that is null, unknown or has no price.
struct Prices {
    std::map<int, double> byGood;
    db::Value fallback;

    db::Value of(const db::Value& good) const {
        if (!good.isNull()) {
            const auto found = byGood.find(good.toInt());
            if (found != byGood.end()) {
                return found->second;
            }
        }
        return fallback;
    }
};

Prices readPrices(db::Connection& connection, db::Transaction& transaction) {
    db::Statement select(connection, kPricesSql);
    Prices prices;
    std::vector<db::Value> row;
    for (db::Cursor cursor = select.openCursor(transaction); cursor.fetch(row);) {
        if (!row[0].isNull() && !row[1].isNull()) {
            prices.byGood.emplace(row[0].toInt(), row[1].toDouble());
        }
        // The subquery gives the same value in each row, so the last one read will do; it is null
        // if TBL_SETTING has no rows.
        prices.fallback = row[2];
    }
    return prices;
}

// For queries that give one number; the second parameter is set only when name2 is given.
std::int64_t singleNumber(db::Connection& connection, db::Transaction& transaction, const char* sql,
                          const char* name, db::Value value, const char* name2 = nullptr,
                          db::Value value2 = {}) {
    db::Statement select(connection, sql);
    select.setParameter(name, std::move(value));
    if (name2 != nullptr) {
        select.setParameter(name2, std::move(value2));
    }
    select.execute(transaction);
    return select.outputs().at(0).toInt64();
}

// Runs `statement`; false when it hit a unique key.
bool executeUnlessDuplicate(db::Statement& statement, db::Transaction& transaction) {
    // Firebird undoes only the statement that failed, so the transaction can go on after a
    // duplicate; other errors are passed up.
    try {
        statement.execute(transaction);
        return true;
    } catch (const db::Error& error) {
        if (!error.isUniqueViolation()) {
            throw;
        }
        return false;
    }
}

}  // namespace

// Returns how many orders were made. It starts the transaction itself and ends it by commit or
// rollback, so a caller's own work does not belong in it.
int makeOrders(db::Connection& connection, db::Transaction& transaction,
               const MakeRequest& request) {
    transaction.start();
    try {
        // Deleting the records turns OrderGone rows back into Planned ones, which lets a deleted
        // order be made again. It must come before readPlan(), which reads those records.
        if (request.againForClient) {
            db::Statement forget(connection, kForgetSql);
            forget.setParameter("client", *request.againForClient);
            forget.setParameter("day", request.day);
            forget.execute(transaction);
        }
        const Plan plan = readPlan(connection, transaction, request.day, request.day);
        std::vector<const PlanRow*> due;
        for (const PlanRow& row : plan.rows) {
            const bool wanted = !request.againForClient ||
                                plan.schedules[row.schedule].clientId == *request.againForClient;
            if (row.state == PlanState::Planned && wanted) {
                due.push_back(&row);
            }
        }
        if (due.empty()) {
            // Commits even with nothing to make, so that the removal of old records above still
            // takes effect.
            transaction.commit();
            return 0;
        }

        const Prices prices = readPrices(connection, transaction);
        std::int64_t number = singleNumber(connection, transaction, kNumberedSql, "userId",
                                           request.userId, "day", request.day);
        // gen_id returns the generator's value after the step, that is, the last reserved key.
        // From 100 with three rows due it gives 103, and 103 - 3 + 1 = 101 is the first.
        std::int64_t nextKey = singleNumber(connection, transaction, kReserveKeysSql, "count",
                                            static_cast<std::int64_t>(due.size())) -
                               static_cast<std::int64_t>(due.size()) + 1;
        const unsigned month = static_cast<unsigned>(request.day.month());

        db::Statement record(connection, kRecordSql);
        db::Statement undoRecord(connection, kUndoRecordSql);
        db::Statement order(connection, kOrderSql);
        record.setParameter("day", request.day);
        record.setParameter("userId", request.userId);
        undoRecord.setParameter("day", request.day);
        order.setParameter("day", request.day);
        order.setParameter("userId", request.userId);
        order.setParameter("source", kScheduledOrderSource);

        int made = 0;
        for (const PlanRow* row : due) {
            const ClientSchedule& s = plan.schedules[row->schedule];
            // A key is used up even if the row is skipped below, leaving a gap in the ids; the
            // order number advances only on success.
            const std::int64_t key = nextKey++;
            record.setParameter("client", s.clientId);
            record.setParameter("schedule", s.scheduleId);
            record.setParameter("orderId", key);
            // The claim comes before the order, so a run that finds the row already claimed stops
            // here without making a second order.
            if (!executeUnlessDuplicate(record, transaction)) {
                continue;  // another session made it, or made it before
            }
            order.setParameter("id", key);
            // With four orders counted and a day in March, the first number is 000000005_3.
            order.setParameter("number", fmt::format("{:09}_{}", number + 1, month));
            order.setParameter("client", s.clientId);
            order.setParameter("pincd", s.pincd);
            order.setParameter("bottles", s.bottles);
            order.setParameter("price", prices.of(s.goodId));
            order.setParameter("good", s.goodId);
            order.setParameter("driver", s.driverId);
            order.setParameter("region", s.regionId);
            order.setParameter("payment", s.payment);
            if (!executeUnlessDuplicate(order, transaction)) {
                // An order typed by hand for the client and day came first: it stands, and
                // the plan made nothing.
                undoRecord.setParameter("client", s.clientId);
                undoRecord.setParameter("schedule", s.scheduleId);
                // A record left behind would show the day as OrderGone once the hand-typed order
                // is deleted, and the plan would not make it again unasked.
                undoRecord.execute(transaction);
                continue;
            }
            ++number;
            ++made;
        }
        transaction.commit();
        return made;
    } catch (...) {
        // Undoes claims, orders and the removal of old records together; the reserved keys stay
        // spent, as Firebird generators stand outside transactions.
        transaction.rollback();
        throw;
    }
}

}  // namespace schedule
