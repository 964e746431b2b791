/*
 * Reads orders as a driver's stops and turns them into JSON for the phone. Both lookups add their
 * own where clause to kStopsSql and go through read(), which makes a Stop of each row with
 * stopOf(). Columns are taken by position, so the select list, stopOf() and versionOf() must
 * change together. The transaction belongs to the caller; nothing here starts or commits it.
 */
#include "driver/stops.h"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <boost/json.hpp>

#include "dataview/date_text.h"
#include "dataview/payment_types.h"
#include "db/statement.h"
#include "db/transaction.h"

namespace driver {
namespace {

namespace json = boost::json;

// The driver is the one the delivery sheets give the order to: its own, else its client's.
constexpr const char* kStopsSql =
    "select o.ID, o.ORDERNUM, o.ORDERDT, v.IDDRIVER, v.NM, v.ADDR, v.PHONE, v.RGNM,\n"
    "  o.DQTY, o.RQTY, o.PQTY, o.PRICE, o.TYPE_PAYMENT, o.ORDERSTATE, o.REMARK,\n"
    "  (select coalesce(sum(h.DQTY), 0) - coalesce(sum(h.RQTY), 0) from TB_ORDERS h\n"
    "    where h.IDCLIENT = o.IDCLIENT and h.ORDERSTATE = 1 and h.ID <> o.ID),\n"
    "  l.ACTION, l.REASON, l.MOVE_TO, o.EDTIME, o.IDCLIENT\n"
    "from TB_ORDERS o\n"
    "  join V_ORDERS v on v.ID = o.ID\n"
    "  left join TB_DELIVERY_LOG l on l.ID =\n"
    "    (select max(x.ID) from TB_DELIVERY_LOG x where x.ID_ORDER = o.ID)\n";

std::string versionOf(const std::vector<db::Value>& row) {
    // Everything the driver sees or writes of the order, and its edit stamp.
    std::string text;
    // Positions in the select list of kStopsSql: 8 is DQTY, 19 is EDTIME, 20 is IDCLIENT. A column
    // inserted before them would shift what is hashed.
    for (std::size_t column : {0, 2, 3, 8, 9, 10, 11, 12, 13, 14, 19, 20}) {
        // The separator added after each value keeps neighbours apart: without it 1 and 23 would
        // hash the same as 12 and 3.
        text += row[column].toString();
        text += '\x1f';
    }
    // 12 bytes become 24 hex digits; the buffer below has a 25th place for the closing zero.
    std::array<unsigned char, 12> digest{};
    crypto_generichash(digest.data(), digest.size(),
                       reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr,
                       0);
    std::array<char, 25> hex{};
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    return std::string(hex.data(), 24);
}

Stop stopOf(const std::vector<db::Value>& row) {
    Stop stop;
    stop.orderId = row[0].toInt();
    stop.orderNumber = row[1].toString();
    stop.day = row[2].toDate();
    stop.driverId = row[3].toInt();
    stop.client = row[4].toString();
    stop.address = row[5].toString();
    stop.phone = row[6].toString();
    stop.region = row[7].toString();
    stop.bottles = row[8].toInt64();
    stop.empties = row[9].toInt64();
    stop.paid = row[10].toInt64();
    stop.price = row[11].toDouble();
    // An order with no payment type counts as type 1, the same as the default of Stop::payment.
    stop.payment = row[12].isNull() ? 1 : row[12].toInt();
    stop.delivered = row[13].toInt() == 1;
    stop.remark = row[14].toString();
    // The sum covers the client's other delivered orders. With 10 bottles delivered and 12
    // returned it is -2, which becomes 0.
    stop.emptiesExpected = std::max<std::int64_t>(0, row[15].toInt64());
    // The action, reason and new date come from the order's log row with the highest ID. The left
    // join keeps orders that have no log row; their MOVE_TO is null, so moveTo stays unset.
    stop.lastAction = row[16].toInt();
    stop.reason = row[17].toInt();
    if (!row[18].isNull()) {
        stop.moveTo = row[18].toDate();
    }
    stop.version = versionOf(row);
    return stop;
}

// Keeps the order of the query's rows; a query without rows gives an empty list.
std::vector<Stop> read(db::Statement& select, db::Transaction& transaction) {
    std::vector<Stop> stops;
    std::vector<db::Value> row;
    for (db::Cursor cursor = select.openCursor(transaction); cursor.fetch(row);) {
        stops.push_back(stopOf(row));
    }
    return stops;
}

}  // namespace

// The driver is matched on the view's IDDRIVER, not on a column of TB_ORDERS. All rows share one
// ORDERDT, so within a region the ID decides the order.
std::vector<Stop> stopsOfDay(db::Connection& connection, db::Transaction& transaction,
                             std::int32_t driverId, db::Date day) {
    db::Statement select(connection, std::string(kStopsSql) +
                                         "where v.IDDRIVER = :p_driver and o.ORDERDT = :p_day\n"
                                         "order by v.RGNM, o.ORDERDT, o.ID");
    select.setParameter("p_driver", driverId);
    select.setParameter("p_day", day);
    return read(select, transaction);
}

// No driver is checked here; a caller that needs a certain driver's order has to compare driverId
// itself.
std::optional<Stop> stopOfOrder(db::Connection& connection, db::Transaction& transaction,
                                std::int32_t orderId) {
    db::Statement select(connection, std::string(kStopsSql) + "where o.ID = :p_order");
    select.setParameter("p_order", orderId);
    auto stops = read(select, transaction);
    if (stops.empty()) {
        return std::nullopt;
    }
    return std::move(stops.front());
}

json::object toJson(const Stop& stop) {
    json::object object{
        {"id", stop.orderId},
        {"number", stop.orderNumber},
        {"day", dataview::isoDate(stop.day)},
        {"client", stop.client},
        {"address", stop.address},
        {"phone", stop.phone},
        {"region", stop.region},
        {"bottles", stop.bottles},
        {"empties", stop.empties},
        {"paid", stop.paid},
        {"price", stop.price},
        {"payment", stop.payment},
        {"delivered", stop.delivered},
        {"remark", stop.remark},
        {"emptiesExpected", stop.emptiesExpected},
        {"lastAction", stop.lastAction},
        {"reason", stop.reason},
        {"version", stop.version},
    };
    // The key is left out, not sent as null, when there is no new date.
    if (stop.moveTo) {
        object["moveTo"] = dataview::isoDate(*stop.moveTo);
    }
    return object;
}

// The qualifier is needed: inside this namespace a plain paymentName() would call itself.
std::string paymentName(int payment) {
    return std::string(dataview::paymentName(payment));
}

// Codes start at 1 and the array at 0, so code 2 reads index 1, "отказ". Code 0, the default of
// Stop::reason, and codes above 3 give an empty text.
std::string reasonName(int reason) {
    static constexpr std::array<const char*, 3> kNames{"не застал", "отказ", "перенос на дату"};
    return reason >= 1 && reason <= 3 ? kNames[static_cast<std::size_t>(reason - 1)] : "";
}

}  // namespace driver
