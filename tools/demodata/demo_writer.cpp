/*
 * Turns an in-memory DemoData into database rows through a Writer that lives for a single call of
 * writeDemoData. Its run method starts one transaction, fills the tables so that rows come after
 * those whose IDs they carry, moves the key generators and commits last. Each write method
 * prepares its inserts once and runs them for record after record, all in that shared transaction.
 * Keys come from the records themselves, while orders and schedules reach their client by its
 * position in the client list and copy some of its fields.
 */
#include "tools/demodata/demo_writer.h"

#include <fmt/format.h>

#include "db/statement.h"
#include "db/transaction.h"

namespace demodata {

namespace {

// Bound as a user ID, so a user with this key has to exist. Orders are the exception for CRUSRID:
// they name their own creator and use this value only for the confirming user.
constexpr int kAuthor = 1;  // the first administrator records everything

db::Date toDate(std::chrono::sys_days day) {
    return db::Date(day);
}

// Relabels the day as a local day with the same day count, so no time zone shift is applied and
// timeOfDay is read as wall clock time. For example, 577 minutes gives 09:37 on that very day.
// Whole hours convert to minutes implicitly, so callers may pass hours(10).
db::Timestamp at(std::chrono::sys_days day, std::chrono::minutes timeOfDay) {
    return db::Timestamp(std::chrono::local_days(day.time_since_epoch()) + timeOfDay);
}

// An empty text becomes a default-constructed Value, the same one writeOrders binds for an order
// without a confirming user, instead of a zero-length string.
db::Value textOrNull(const std::string& text) {
    return text.empty() ? db::Value() : db::Value(text);
}

// One-shot job object: run is its only public operation. It keeps references to the connection and
// the data, so both must outlive it, and it owns the transaction that every insert is executed in.
class Writer {
public:
    Writer(db::Connection& connection, const DemoData& data)
        : connection_(connection),
          data_(data),
          transaction_(connection, db::TransactionKind::SnapshotReadWrite) {}

    void run() {
        // Must come before the first write, since every execute below is handed this transaction.
        transaction_.start();
        // The order follows the IDs the rows carry: driver links name regions, clients name a
        // good, a driver and a region, and orders and schedules name clients. Moving a call ahead
        // of the rows it refers to would insert IDs that do not exist yet.
        writeRegions();
        writeDrivers();
        writeGoods();
        writeClients();
        writeOrders();
        writeSchedules();
        // The record count stands in for the highest key, which holds only while each list numbers
        // its records from 1 without gaps. With 12 drivers the generator is set to 12, and a next
        // step of 1 yields 13. A list with IDs 1, 2 and 7 would leave it at 3, below a key in use.
        moveGenerator("GEN_TB_DRIVER_ID", static_cast<int>(data_.drivers.size()));
        moveGenerator("GEN_TB_GOODS_ID", static_cast<int>(data_.goods.size()));
        moveGenerator("GEN_TB_CLIENTS_ID", static_cast<int>(data_.clients.size()));
        moveGenerator("GEN_TB_ORDERS_ID", static_cast<int>(data_.orders.size()));
        moveGenerator("GEN_TB_SCHEDULES_ID", static_cast<int>(data_.schedules.size()));
        // Counts schedules, not pauses, because a pause reuses its schedule's ID. If only schedule
        // 20 of 20 is paused, its pause has ID 20, and a generator set to 1 would later run into
        // it.
        moveGenerator("GEN_TB_SCHEDULE_PAUSES_ID", static_cast<int>(data_.schedules.size()));
        // Reached only when every insert and generator move has succeeded, as any exception leaves
        // run before this point.
        transaction_.commit();
    }

private:
    void writeRegions() {
        db::Statement insert(connection_,
                             "insert into TB_REGION (ID, NM, CRUSRID, EDTIME, STSCD) "
                             "values (:ID, :NM, :CRUSRID, current_timestamp, 1)");
        for (const Region& region : data_.regions) {
            insert.setParameter("ID", region.id);
            insert.setParameter("NM", region.name);
            insert.setParameter("CRUSRID", kAuthor);
            insert.execute(transaction_);
        }
    }

    void writeDrivers() {
        db::Statement insert(
            connection_,
            "insert into TB_DRIVER (ID, NM, PHONE, CARNUM, CRUSRID, CRTIME, STSCD) "
            "values (:ID, :NM, :PHONE, :CARNUM, :CRUSRID, current_timestamp, 1)");
        // Second statement for the link table, prepared once beside the first so that the nested
        // loop below only rebinds its two IDs.
        db::Statement attach(connection_,
                             "insert into TB_DRIVERSTR (IDREGION, IDDRIVER) values (:IDREGION, "
                             ":IDDRIVER)");
        for (const Driver& driver : data_.drivers) {
            insert.setParameter("ID", driver.id);
            insert.setParameter("NM", driver.name);
            insert.setParameter("PHONE", driver.phone);
            insert.setParameter("CARNUM", driver.carNumber);
            insert.setParameter("CRUSRID", kAuthor);
            insert.execute(transaction_);
            // Runs after the driver's own row is in, because each link row carries the driver's
            // ID. A driver serving three regions gets three link rows, and one with an empty list
            // gets none.
            for (const int regionId : driver.regionIds) {
                attach.setParameter("IDREGION", regionId);
                attach.setParameter("IDDRIVER", driver.id);
                attach.execute(transaction_);
            }
        }
    }

    void writeGoods() {
        db::Statement insert(
            connection_,
            "insert into TB_GOODS (ID, NM, SHNM, PRICE, QTY, CRUSRID, CRTIME, STSCD) "
            "values (:ID, :NM, :SHNM, :PRICE, :QTY, :CRUSRID, current_timestamp, 1)");
        for (const Good& good : data_.goods) {
            insert.setParameter("ID", good.id);
            insert.setParameter("NM", good.name);
            insert.setParameter("SHNM", good.shortName);
            insert.setParameter("PRICE", good.price);
            insert.setParameter("QTY", good.bottles);
            insert.setParameter("CRUSRID", kAuthor);
            insert.execute(transaction_);
        }
    }

    void writeClients() {
        // DQTY, RQTY and STSCD are literals in the statement, so they have no parameters to bind.
        // A column added here needs its name, its placeholder and a setParameter call in the loop.
        db::Statement insert(
            connection_,
            "insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, "
            "TPDL, ADDR, QTY, DQTY, RQTY, CRUSRID, CRTIME, STSCD) "
            "values (:ID, :NM, :TPCD, :RGDT, :PINCD, :PHONE, :IDGOOD, :IDDRIVER, :IDREGION, "
            ":TPDL, :ADDR, :QTY, 0, 0, :CRUSRID, :CRTIME, 1)");
        for (const Client& client : data_.clients) {
            insert.setParameter("ID", client.id);
            insert.setParameter("NM", client.name);
            insert.setParameter("TPCD", client.type);
            insert.setParameter("RGDT", toDate(client.registered));
            insert.setParameter("PINCD", client.contract);
            insert.setParameter("PHONE", client.phone);
            insert.setParameter("IDGOOD", client.goodId);
            insert.setParameter("IDDRIVER", client.driverId);
            insert.setParameter("IDREGION", client.regionId);
            insert.setParameter("TPDL", client.interval);
            insert.setParameter("ADDR", client.address);
            insert.setParameter("QTY", client.plannedBottles);
            insert.setParameter("CRUSRID", kAuthor);
            // The registration day at 10:00. Schedules are stamped 11:00 on the same day, so a
            // schedule never appears older than its client.
            insert.setParameter("CRTIME", at(client.registered, std::chrono::hours(10)));
            insert.execute(transaction_);
        }
    }

    void writeOrders() {
        db::Statement insert(
            connection_,
            "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, CRUSRID, "
            "EDUSRID, CRTIME, EDTIME, STSCD, REMARK, ORDERSRC, ORDERSTATE, PQTY, PRICE, "
            "ID_DRIVER, TYPE_PAYMENT) "
            "values (:ID, :ORDERNUM, :ORDERDT, :IDCLIENT, :PINCD, :DQTY, :RQTY, :CRUSRID, "
            ":EDUSRID, :CRTIME, :EDTIME, 1, :REMARK, :ORDERSRC, :ORDERSTATE, :PQTY, :PRICE, "
            ":ID_DRIVER, :TYPE_PAYMENT)");
        for (const Order& order : data_.orders) {
            // clientIndex is a zero-based position in data_.clients, not a client ID, so
            // reordering or filtering that list would attach orders to other clients. The
            // subscript needs an index within the list.
            const Client& client = data_.clients[order.clientIndex];
            // Orders are taken the day before; delivered ones are confirmed in the evening.
            const db::Timestamp created =
                at(order.date - std::chrono::days(1),
                   std::chrono::minutes(9 * 60 + (order.id * 37) % (9 * 60)));
            insert.setParameter("ID", order.id);
            insert.setParameter("ORDERNUM", order.number);
            insert.setParameter("ORDERDT", toDate(order.date));
            insert.setParameter("IDCLIENT", client.id);
            // The contract here and the driver below are copied from the client, so every order of
            // one client carries the same two values.
            insert.setParameter("PINCD", client.contract);
            insert.setParameter("DQTY", order.delivered);
            insert.setParameter("RQTY", order.returned);
            insert.setParameter("CRUSRID", order.createdBy);
            insert.setParameter("CRTIME", created);
            // The confirming user and time are filled together or left empty together, and
            // ORDERSTATE below follows the same flag. Keep the three in step, or an order could be
            // open yet have a confirmation time.
            insert.setParameter("EDUSRID", order.deliveredFlag ? db::Value(kAuthor) : db::Value());
            insert.setParameter("EDTIME", order.deliveredFlag
                                              ? db::Value(at(order.date, std::chrono::hours(19)))
                                              : db::Value());
            insert.setParameter("REMARK", textOrNull(order.remark));
            insert.setParameter("ORDERSRC", order.source);
            insert.setParameter("ORDERSTATE", order.deliveredFlag ? 1 : 0);
            insert.setParameter("PQTY", order.paid);
            // Taken from the order and not looked up in the goods, so an order may carry a price
            // that differs from the one in TB_GOODS.
            insert.setParameter("PRICE", order.price);
            insert.setParameter("ID_DRIVER", client.driverId);
            insert.setParameter("TYPE_PAYMENT", order.paymentType);
            insert.execute(transaction_);
        }
    }

    void writeSchedules() {
        db::Statement insert(
            connection_,
            "insert into TB_SCHEDULES (ID, ID_CLIENT, RULE_KIND, WEEKDAYS, EVERY_N, ANCHOR_DT, "
            "MONTH_DAY, BOTTLES, ID_GOODS, TYPE_PAYMENT, CRUSRID, CRTIME) "
            "values (:ID, :ID_CLIENT, :RULE_KIND, :WEEKDAYS, :EVERY_N, :ANCHOR_DT, :MONTH_DAY, "
            ":BOTTLES, :ID_GOODS, :TYPE_PAYMENT, :CRUSRID, :CRTIME)");
        // A pause takes its schedule's ID: there is at most one per schedule here.
        db::Statement pause(connection_,
                            "insert into TB_SCHEDULE_PAUSES (ID, ID_SCHEDULE, FROM_DT, UNTIL_DT, "
                            "REASON) values (:ID, :ID, :FROM_DT, :UNTIL_DT, :REASON)");
        for (const Schedule& schedule : data_.schedules) {
            const Client& client = data_.clients[schedule.clientIndex];
            insert.setParameter("ID", schedule.id);
            insert.setParameter("ID_CLIENT", client.id);
            insert.setParameter("RULE_KIND", schedule.ruleKind);
            insert.setParameter("WEEKDAYS", schedule.weekdays);
            insert.setParameter("EVERY_N", schedule.everyN);
            insert.setParameter("ANCHOR_DT", toDate(schedule.anchor));
            insert.setParameter("MONTH_DAY", schedule.monthDay);
            insert.setParameter("BOTTLES", schedule.bottles);
            insert.setParameter("ID_GOODS", client.goodId);
            insert.setParameter("TYPE_PAYMENT", schedule.paymentType);
            insert.setParameter("CRUSRID", kAuthor);
            insert.setParameter("CRTIME", at(client.registered, std::chrono::hours(11)));
            insert.execute(transaction_);
            // The pause row names its schedule, so it follows the schedule's insert. Schedules
            // that are not paused get no row at all.
            if (schedule.paused) {
                pause.setParameter("ID", schedule.id);
                pause.setParameter("FROM_DT", toDate(schedule.pausedFrom));
                // An absent end date is bound explicitly as an empty Value, so the end of an
                // earlier pause cannot carry over into this row. The optional is dereferenced only
                // when it holds a date.
                pause.setParameter("UNTIL_DT", schedule.pausedUntil
                                                   ? db::Value(toDate(*schedule.pausedUntil))
                                                   : db::Value());
                pause.setParameter("REASON", schedule.pauseReason);
                pause.execute(transaction_);
            }
        }
    }

    // Takes the last key in use, not the next free one. The number is formatted into the statement
    // text along with the name, so each call prepares a statement of its own.
    void moveGenerator(std::string_view generator, int lastKey) {
        // A generator name cannot be a parameter; these names are fixed above.
        db::Statement statement(connection_,
                                fmt::format("set generator {} to {}", generator, lastKey));
        statement.execute(transaction_);
    }

    db::Connection& connection_;
    const DemoData& data_;
    db::Transaction transaction_;
};

}  // namespace

void writeDemoData(db::Connection& connection, const DemoData& data) {
    Writer(connection, data).run();
}

}  // namespace demodata
