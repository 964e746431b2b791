#pragma once

#include <boost/json.hpp>
#include <filesystem>
#include <string>

#include "tests/support/test_database.h"
#include "db/transaction.h"

namespace sheets_test {

// The month of the sheet fixture: May 2030, away from the schema fixture's dates.
//   order  date    client (region, driver)                     delivered/returned  payment
//   101    05-03   1 Смирнова (Центральный, Петров)            4/1                 Наличной
//   102    05-02   2 ООО «Альфа» (Заречный, Петров)            2/2                 Терминал
//   103    05-04   4 ИП Кузнецова (Северный, Сидоров)          6/0                 Наличной
//   104    05-01   1 Смирнова (Центральный), driver Сидоров    1/0                 Бонус
//   105    05-06   6 Без водителя (no region, no driver)       7/7                 Наличной
class SheetsDatabase : public test_support::TestDatabase {
public:
    SheetsDatabase();
    db::Transaction& read() { return read_; }

private:
    db::Transaction read_;
};

// Reads a saved workbook back with xlrd.
boost::json::object readBack(const std::filesystem::path& file);
const boost::json::object& sheetAt(const boost::json::object& book, std::size_t index);
// The cell at row/col (0-based) of an xlrd sheet dump; fails the test when it is missing.
const boost::json::object& cellAt(const boost::json::object& sheet, int row, int col);
std::string textAt(const boost::json::object& sheet, int row, int col);

}  // namespace sheets_test
