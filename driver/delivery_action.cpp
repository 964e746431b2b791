/*
 * Turns a phone's JSON into a checked delivery action and stores it as a log row plus a change of
 * the order. parseAction works on the request body alone; applyAction takes its result to
 * applyOnce, which makes all checks against the database and both writes in one transaction.
 * Failures that come from a concurrent request return to applyAction, which either answers with
 * the logged copy or runs the whole attempt again. Nothing is kept between attempts, so each one
 * judges the order as it then stands.
 */
#include "driver/delivery_action.h"

#include <algorithm>
#include <boost/json.hpp>
#include <cstdio>

#include "dataview/clock.h"
#include "db/error.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "driver/json_reply.h"

namespace driver {
namespace {

namespace json = boost::json;
using Outcome = ActionOutcome::Kind;

// Bounds the empties and the paid bottles as well. The refusal text in parseAction repeats the
// number, so the two must change together.
constexpr std::int64_t kMostBottles = 9999;

// Takes 8 to 40 ASCII letters, digits, hyphens or underscores; a UUID of 36 characters with
// hyphens fits. Any byte of a non-Latin letter fails the ranges.
bool wellFormedActionId(const std::string& id) {
    return id.size() >= 8 && id.size() <= 40 && std::ranges::all_of(id, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      c == '-' || c == '_';
           });
}

std::optional<db::Date> parseDate(const std::string& text) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    char tail = 0;
    // The trailing %c catches leftover text: "2024-05-07" converts three fields, while
    // "2024-05-07x" converts four and is refused.
    if (std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &year, &month, &day, &tail) != 3) {
        return std::nullopt;
    }
    const db::Date date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
    // The scan checks only the shape; ok() turns down days the calendar lacks, such as 2024-02-30.
    return date.ok() ? std::optional(date) : std::nullopt;
}

// The phone's clock as it showed the moment, "yyyy-mm-ddThh:mm:ss"; kept only as told.
std::optional<db::Timestamp> parseDeviceTime(const std::string& text) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // Text after the seconds is ignored, so "2024-05-07T09:30:15.250" gives 09:30:15. The hour,
    // minute and second are checked here because date.ok() below covers only the calendar part.
    if (std::sscanf(text.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d", &year, &month, &day, &hour, &minute,
                    &second) != 6 ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    const db::Date date{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
    if (!date.ok()) {
        return std::nullopt;
    }
    return db::makeTimestamp(year, month, day, hour, minute, second);
}

// A field that integerField cannot give and one out of range both come back empty, so the caller
// has one case to test: 0 and 9999 pass, -1 and 10000 do not.
std::optional<std::int64_t> quantity(const json::object& body, std::string_view name) {
    const auto value = integerField(body, name);
    return value && *value >= 0 && *value <= kMostBottles ? value : std::nullopt;
}

// A lock or update conflict: another transaction changed the order (or holds its log row).
bool concurrentChange(const db::Error& error) {
    constexpr std::intptr_t kDeadlock = 335544336;
    constexpr std::intptr_t kLockConflict = 335544345;
    constexpr std::intptr_t kUpdateConflict = 335544451;
    // Either kind of code is enough by itself: the general SQL code or one of the three engine
    // codes.
    return error.sqlCode() == -913 || error.gdsCode() == kDeadlock ||
           error.gdsCode() == kLockConflict || error.gdsCode() == kUpdateConflict;
}

// Carries no stop, so a refusal shows nothing of the order it concerns.
ActionOutcome refused(std::string message) {
    return {Outcome::Refused, std::nullopt, std::move(message)};
}

// The outcome of an action whose id the log already holds.
ActionOutcome duplicate(db::Connection& connection, db::Transaction& transaction,
                        const PhoneUser& user, std::int32_t loggedOrder) {
    ActionOutcome outcome{Outcome::Duplicate, std::nullopt, {}};
    auto stop = stopOfOrder(connection, transaction, loggedOrder);
    // The order comes from the log, not from the request, and may belong to another driver by now.
    // The outcome is still Duplicate then, but without the stop.
    if (stop && stop->driverId == user.driverId) {
        outcome.stop = std::move(stop);
    }
    return outcome;
}

// Empty when the log lacks the id. One fetch is enough because action ids are unique in the log.
// The answer depends on what the caller's transaction can see, which is why applyAction asks again
// in a new one.
std::optional<std::int32_t> loggedOrderOf(db::Connection& connection, db::Transaction& transaction,
                                          const std::string& actionId) {
    db::Statement select(connection,
                         "select ID_ORDER from TB_DELIVERY_LOG where ACTION_ID = :p_action");
    select.setParameter("p_action", actionId);
    std::vector<db::Value> row;
    db::Cursor cursor = select.openCursor(transaction);
    if (!cursor.fetch(row)) {
        return std::nullopt;
    }
    return row[0].toInt();
}

void insertLogRow(db::Connection& connection, db::Transaction& write, const PhoneUser& user,
                  const DeliveryAction& action, const Stop& planned, db::Timestamp now) {
    db::Statement insert(
        connection,
        "insert into TB_DELIVERY_LOG (ID, ACTION_ID, DEVICE_TIME, SERVER_TIME, ID_DRIVER, "
        "ID_USER,\n"
        "  ID_ORDER, ACTION, PLAN_DQTY, PLAN_RQTY, PLAN_PQTY, DQTY, RQTY, PQTY, PRICE,\n"
        "  TYPE_PAYMENT, REASON, MOVE_TO, OVERRODE)\n"
        "values (next value for GEN_TB_DELIVERY_LOG_ID, :p_action, :p_device, :p_now, :p_driver,\n"
        "  :p_user, :p_order, :p_kind, :p_plan_dqty, :p_plan_rqty, :p_plan_pqty, :p_dqty,\n"
        "  :p_rqty, :p_pqty, :p_price, :p_payment, :p_reason, :p_move_to, :p_overrode)");
    // Decides which columns stay null: a delivery has no reason, and a failed visit has no
    // quantities or payment, so that a logged 0 means the driver really entered 0.
    const bool delivered = action.kind == DeliveryAction::Kind::Delivered;
    insert.setParameter("p_action", action.actionId);
    insert.setParameter("p_device",
                        action.deviceTime ? db::Value(*action.deviceTime) : db::Value());
    insert.setParameter("p_now", now);
    insert.setParameter("p_driver", user.driverId);
    insert.setParameter("p_user", user.userId);
    insert.setParameter("p_order", action.orderId);
    insert.setParameter("p_kind", static_cast<int>(action.kind));
    // An order done before keeps the plan its first action logged; the log's first row tells.
    insert.setParameter("p_plan_dqty", planned.bottles);
    insert.setParameter("p_plan_rqty", planned.emptiesExpected);
    insert.setParameter("p_plan_pqty", planned.paid);
    insert.setParameter("p_dqty", delivered ? db::Value(action.bottles) : db::Value());
    insert.setParameter("p_rqty", delivered ? db::Value(action.empties) : db::Value());
    insert.setParameter("p_pqty", delivered ? db::Value(action.paid) : db::Value());
    // The price comes from the order as read in this transaction; the phone does not send one.
    insert.setParameter("p_price", planned.price);
    insert.setParameter("p_payment", delivered ? db::Value(action.payment) : db::Value());
    insert.setParameter("p_reason", delivered ? db::Value() : db::Value(action.reason));
    insert.setParameter("p_move_to", action.moveTo ? db::Value(*action.moveTo) : db::Value());
    insert.setParameter("p_overrode", action.overrideOffice ? 1 : 0);
    insert.execute(write);
}

// A delivery sets state 1 and overwrites the quantities and payment. A failed visit sets state 0
// and leaves those columns as they were; its reason and new date go to the log row only.
void updateOrder(db::Connection& connection, db::Transaction& write, const PhoneUser& user,
                 const DeliveryAction& action, db::Timestamp now) {
    const bool delivered = action.kind == DeliveryAction::Kind::Delivered;
    db::Statement update(
        connection,
        delivered ? "update TB_ORDERS set ORDERSTATE = 1, DQTY = :p_dqty, RQTY = :p_rqty,\n"
                    "  PQTY = :p_pqty, TYPE_PAYMENT = :p_payment, EDUSRID = :p_user,\n"
                    "  EDTIME = :p_now\n"
                    "where ID = :p_order"
                  : "update TB_ORDERS set ORDERSTATE = 0, EDUSRID = :p_user, EDTIME = :p_now\n"
                    "where ID = :p_order");
    // These four parameters exist only in the first statement text, so this condition must stay
    // the same as the one that chose the text.
    if (delivered) {
        update.setParameter("p_dqty", action.bottles);
        update.setParameter("p_rqty", action.empties);
        update.setParameter("p_pqty", action.paid);
        update.setParameter("p_payment", action.payment);
    }
    update.setParameter("p_user", user.userId);
    update.setParameter("p_now", now);
    update.setParameter("p_order", action.orderId);
    update.execute(write);
}

ActionOutcome applyOnce(db::Connection& connection, const PhoneUser& user,
                        const DeliveryAction& action, db::Date today, bool otherDaysAllowed) {
    // In a snapshot the log look-up, the checks and the logged plan all see the database at one
    // moment. If someone else commits a change to the order after that, the update fails with a
    // conflict instead of overwriting it.
    db::Transaction write(connection, db::TransactionKind::SnapshotReadWrite);
    write.start();
    // Must precede the other checks: an action sent again has to read as Duplicate even if its
    // order has since gone to another driver, day or version.
    if (const auto logged = loggedOrderOf(connection, write, action.actionId)) {
        return duplicate(connection, write, user, *logged);
    }
    // Another driver's order and no order at all read alike: nothing tells them apart.
    auto stop = stopOfOrder(connection, write, action.orderId);
    if (!stop || stop->driverId != user.driverId) {
        return refused("Заказ не найден среди ваших заказов");
    }
    if (stop->day != today && !otherDaysAllowed) {
        return refused("Заказ не на сегодня: отметки по другим дням не принимаются");
    }
    // The override flag does not skip this check; it is only logged. To keep his own entry the
    // driver's phone must send the action with the current version, which the returned stop holds.
    if (stop->version != action.seenVersion) {
        return {Outcome::Conflict, std::move(stop), "Заказ изменён в офисе"};
    }
    // One moment for both writes, so the log's server time equals the order's edit time.
    const db::Timestamp now = dataview::now();
    // The log row goes first, so a copy of an action already logged fails on its unique id before
    // it touches the order. All returns above come before the first write.
    insertLogRow(connection, write, user, action, *stop, now);
    updateOrder(connection, write, user, action, now);
    // Read before the commit, while the transaction is active: it sees its own update, so the
    // phone gets the order as just written.
    ActionOutcome outcome{Outcome::Applied, stopOfOrder(connection, write, action.orderId), {}};
    write.commit();
    return outcome;
}

}  // namespace

// Checks the fields common to both kinds first, then those of the kind named. Fields that belong
// to the other kind are not looked at.
std::variant<DeliveryAction, std::string> parseAction(const json::object& body) {
    DeliveryAction action;
    const auto actionId = textField(body, "actionId");
    const auto orderId = integerField(body, "orderId");
    const auto kind = textField(body, "kind");
    const auto version = textField(body, "version");
    // The upper bound on orderId is what makes the narrowing to 32 bits further down lossless.
    if (!actionId || !wellFormedActionId(*actionId) || !orderId || *orderId <= 0 ||
        *orderId > INT32_MAX || !kind || !version) {
        return std::string("Неверный запрос");
    }
    action.actionId = *actionId;
    action.orderId = static_cast<std::int32_t>(*orderId);
    action.seenVersion = *version;
    // A missing or unreadable device time does not refuse the action; the log then holds null.
    if (const auto device = textField(body, "deviceTime")) {
        action.deviceTime = parseDeviceTime(*device);
    }
    if (const auto* keep = body.if_contains("override"); keep != nullptr && keep->is_bool()) {
        action.overrideOffice = keep->get_bool();
    }
    if (*kind == "delivered") {
        const auto bottles = quantity(body, "bottles");
        const auto empties = quantity(body, "empties");
        const auto paid = quantity(body, "paid");
        const auto payment = integerField(body, "payment");
        if (!bottles || !empties || !paid) {
            return std::string("Количество должно быть от 0 до 9999");
        }
        if (!payment || *payment < 1 || *payment > 4) {
            return std::string("Неверный вид оплаты");
        }
        action.kind = DeliveryAction::Kind::Delivered;
        action.bottles = *bottles;
        action.empties = *empties;
        action.paid = *paid;
        action.payment = static_cast<int>(*payment);
        return action;
    }
    if (*kind == "notDelivered") {
        const auto reason = integerField(body, "reason");
        if (!reason || *reason < 1 || *reason > 3) {
            return std::string("Укажите причину");
        }
        action.kind = DeliveryAction::Kind::NotDelivered;
        action.reason = static_cast<int>(*reason);
        // Only reason 3 needs a date. With reasons 1 and 2 a moveTo in the body is ignored, and
        // the log gets null.
        if (action.reason == 3) {
            const auto moveTo = textField(body, "moveTo");
            action.moveTo = moveTo ? parseDate(*moveTo) : std::nullopt;
            if (!action.moveTo) {
                return std::string("Укажите дату переноса");
            }
        }
        return action;
    }
    return std::string("Неверный запрос");
}

ActionOutcome applyAction(db::Connection& connection, const PhoneUser& user,
                          const DeliveryAction& action, db::Date today, bool otherDaysAllowed) {
    // Attempts 0 and 1 may be followed by another, so a lasting conflict reaches the caller after
    // the third. A repeat starts a new snapshot, where a change made by the office shows up as
    // Conflict and a stored copy as Duplicate.
    for (int attempt = 0;; ++attempt) {
        try {
            return applyOnce(connection, user, action, today, otherDaysAllowed);
        } catch (const db::Error& error) {
            if (error.isUniqueViolation()) {
                // A copy of the action was written by another request meanwhile.
                db::Transaction read(connection, db::TransactionKind::ReadCommittedReadOnly);
                read.start();
                const auto logged = loggedOrderOf(connection, read, action.actionId);
                // No such id in the log means that the violation came from some other unique key,
                // so it goes on as an error.
                if (!logged) {
                    throw;
                }
                return duplicate(connection, read, user, *logged);
            }
            // The office or a copy changed the order under the action: read it again.
            if (attempt < 2 && concurrentChange(error)) {
                continue;
            }
            throw;
        }
    }
}

}  // namespace driver
