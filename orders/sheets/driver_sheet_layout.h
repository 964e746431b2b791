#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "xls/workbook.h"

namespace orders::sheets {

// One line of a region's table.
struct SheetLine {
    std::string pincd;
    std::string client;
    std::string goods;
    std::string address;
    std::string phone;
    std::int64_t delivered = 0;  // bottles to deliver
    std::int64_t returned = 0;   // empty containers to take back
    std::int64_t limitLeft = 0;  // bottles left under the contract
    std::int64_t emptiesLeft = 0;
    std::string remark;
};

// Lays out one driver's worksheet: an empty first row, then per region a title row, the
// 13-column header, the numbered lines and an empty row, and at the end the yellow total
// row. Every cell after the first title has thin black borders.
class DriverSheetLayout {
public:
    // Adds the driver's worksheet (named by the workbook's sheet name rule) to `book`.
    DriverSheetLayout(xls::Workbook& book, const std::string& driver);

    void addRegion(const std::string& title);
    void addLine(const SheetLine& line);
    void endRegion();
    // Adds the total row and sets the column widths and row heights.
    void finish();

    const xls::Sheet& sheet() const { return sheet_; }

private:
    void setHeader();

    xls::Workbook& book_;
    xls::Sheet& sheet_;
    int row_ = 1;  // the next row; row 1 stays empty
    int lineNumber_ = 0;
    bool firstTitle_ = true;
    bool anyLine_ = false;
    std::vector<int> rowsToFit_;  // header and line rows, fitted once the widths are set
};

}  // namespace orders::sheets
