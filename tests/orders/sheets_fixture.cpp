/*
 * Fills a test database with five orders of May 2030 and gives tests access to workbooks read back
 * as JSON. The constructor inserts a client without driver or region and then the orders, which
 * between them cover null and set drivers, a remark and several payment types. The helpers go from
 * the book to a sheet, a cell and its text.
 */
#include "sheets_fixture.h"

#include <gtest/gtest.h>

#include "../xls/readers.h"

namespace sheets_test {

namespace {

constexpr const char* kOrderInsert =
    "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, PINCD, DQTY, RQTY, PQTY, PRICE, "
    "ORDERSRC, ORDERSTATE, TYPE_PAYMENT, ID_DRIVER, CRUSRID, CRTIME, STSCD, REMARK) "
    "values (:ID, :ORDERNUM, :ORDERDT, :IDCLIENT, :PINCD, :DQTY, :RQTY, :PQTY, 100, 1, "
    ":ORDERSTATE, :TYPE_PAYMENT, :ID_DRIVER, 1, current_timestamp, 1, :REMARK)";

}  // namespace

// The base class is complete before read_ is initialised, so connection() can already be used
// here.
SheetsDatabase::SheetsDatabase() : read_(connection(), db::TransactionKind::ReadCommittedReadOnly) {
    execute(
        "insert into TB_CLIENTS (ID, NM, TPCD, RGDT, PINCD, PHONE, IDGOOD, IDDRIVER, IDREGION, "
        "TPDL, ADDR, QTY, CRUSRID, CRTIME, STSCD) values (6, 'Без водителя', 1, '2024-03-01', "
        "'Д-006', '+7 (912) 000-00-06', 1, null, null, 1, 'ул. Полевая, д. 1', 5, 1, "
        "current_timestamp, 1)");
    struct Order {
        int id;
        unsigned day;
        int client;
        const char* pincd;
        int delivered;
        int returned;
        int paid;
        int payment;
        // A db::Value rather than an int, since a null has to be stored for orders that name no
        // driver of their own.
        db::Value driver;
        db::Value remark;
    };
    // The dates do not follow the ids: 104 is the earliest and 101 comes third, so sorting by id
    // and sorting by date give different results.
    const Order orders[] = {
        {101, 3, 1, "Д-001", 4, 1, 4, 1, db::Null{}, "Позвонить за час"},
        {102, 2, 2, "Д-002", 2, 2, 1, 2, db::Null{}, db::Null{}},
        {103, 4, 4, "Д-004", 6, 0, 9, 1, db::Null{}, db::Null{}},
        {104, 1, 1, "Д-001", 1, 0, 2, 4, 2, db::Null{}},
        {105, 6, 6, "Д-006", 7, 7, 3, 1, db::Null{}, db::Null{}},
    };
    for (const auto& order : orders) {
        execute(kOrderInsert, {{"ID", order.id},
                               {"ORDERNUM", "S-" + std::to_string(order.id)},
                               {"ORDERDT", db::Date{std::chrono::year{2030} / 5 / order.day}},
                               {"IDCLIENT", order.client},
                               {"PINCD", order.pincd},
                               {"DQTY", order.delivered},
                               {"RQTY", order.returned},
                               {"PQTY", order.paid},
                               {"ORDERSTATE", order.id % 2},
                               {"TYPE_PAYMENT", order.payment},
                               {"ID_DRIVER", order.driver},
                               {"REMARK", order.remark}});
    }
}

boost::json::object readBack(const std::filesystem::path& file) {
    return xls::testing::readFileWithXlrd(file);
}

const boost::json::object& sheetAt(const boost::json::object& book, std::size_t index) {
    return book.at("sheets").as_array().at(index).as_object();
}

const boost::json::object& cellAt(const boost::json::object& sheet, int row, int col) {
    const auto* cell = xls::testing::findCell(sheet, row, col);
    if (cell == nullptr) {
        ADD_FAILURE() << "no cell at row " << row << ", column " << col;
        // Static because a reference to it is returned. The failure above does not stop the test,
        // so the caller goes on with an empty object.
        static const boost::json::object kNone;
        return kNone;
    }
    return *cell;
}

std::string textAt(const boost::json::object& sheet, int row, int col) {
    const auto& cell = cellAt(sheet, row, col);
    // A number or an absent value gives an empty text without a failure; only a missing cell is
    // reported, by cellAt.
    return cell.contains("value") && cell.at("value").is_string()
               ? std::string(cell.at("value").as_string())
               : std::string();
}

}  // namespace sheets_test
