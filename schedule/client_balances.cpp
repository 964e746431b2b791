/*
 * Works out bottle balances and the last earlier order, one client at a time. Two statements are
 * created once and rerun with new parameters; the second runs only when the first found an order
 * before the day. Clients without a TB_CLIENTS row are left out of the result, so callers must not
 * count on an entry for each id.
 */
#include "schedule/client_balances.h"

#include "db/statement.h"
#include "db/transaction.h"

namespace schedule {
namespace {

// The same balances as GET_CLIENTS: BAL = QTY - delivered, BALTARA = delivered - returned.
constexpr const char* kBalanceSql =
    "select c.QTY, coalesce(sum(o.DQTY), 0), coalesce(sum(o.RQTY), 0),\n"
    "  max(iif(o.ORDERDT < :day, o.ORDERDT, null))\n"
    "from TB_CLIENTS c left join TB_ORDERS o on o.IDCLIENT = c.ID\n"
    "where c.ID = :client\n"
    "group by c.QTY";

constexpr const char* kLastBottlesSql =
    "select DQTY from TB_ORDERS where IDCLIENT = :client and ORDERDT = :day";

}  // namespace

std::map<int, ClientBalance> readBalances(db::Connection& connection, db::Transaction& transaction,
                                          const std::vector<int>& clients, db::Date day) {
    transaction.ensureStarted();
    db::Statement balance(connection, kBalanceSql);
    db::Statement lastBottles(connection, kLastBottlesSql);
    // The day limits only the last order; the quantity sums take in the client's orders of all
    // dates.
    balance.setParameter("day", day);
    std::map<int, ClientBalance> result;
    for (const int client : clients) {
        if (result.contains(client)) {
            continue;
        }
        balance.setParameter("client", client);
        balance.execute(transaction);
        const auto& row = balance.outputs();
        if (row.empty()) {
            continue;
        }
        ClientBalance& b = result[client];
        const std::int64_t delivered = row[1].toInt64();
        // With 100 under contract, 30 delivered and 25 returned, bottles is 70 and empties is 5.
        b.bottles = (row[0].isNull() ? 0 : row[0].toInt64()) - delivered;
        b.empties = delivered - row[2].toInt64();
        if (!row[3].isNull()) {
            b.lastOrder = row[3].toDate();
            lastBottles.setParameter("client", client);
            lastBottles.setParameter("day", *b.lastOrder);
            lastBottles.execute(transaction);
            // A missing or null quantity leaves lastBottles at 0 while lastOrder stays set.
            if (!lastBottles.outputs().empty() && !lastBottles.outputs()[0].isNull()) {
                b.lastBottles = lastBottles.outputs()[0].toInt64();
            }
        }
    }
    return result;
}

}  // namespace schedule
