// Writes the benchmark workbook with our engine: `xls_write_bench ROWS OUTPUT`.
// The same data as the reference writers next to this file (bench_xlwt.py,
// bench_writeexcel.pl, bench_sheetjs.js): 20 columns of numbers, Cyrillic text and dates,
// a bold header, thin borders on every cell.
#include <cstdlib>
#include <iostream>
#include <string>

#include "xls/workbook.h"
#include "xls/xls_writer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: xls_write_bench ROWS OUTPUT\n";
        return 2;
    }
    const int rows = std::atoi(argv[1]);
    constexpr int kColumns = 20;
    xls::Workbook book;
    xls::Sheet& sheet = book.addSheet("Данные");
    xls::Style header;
    header.font.bold = true;
    header.withBorders(xls::BorderLine::thin);
    xls::Style plain;
    plain.withBorders(xls::BorderLine::thin);
    xls::Style date = plain;
    date.numberFormat = xls::formats::date;
    const auto headerId = book.addStyle(header);
    const auto plainId = book.addStyle(plain);
    const auto dateId = book.addStyle(date);

    for (int col = 0; col < kColumns; ++col) {
        sheet.setText(0, col, "Колонка " + std::to_string(col + 1), headerId);
    }
    for (int i = 0; i < rows; ++i) {
        const int row = i + 1;
        for (int col = 0; col < kColumns; ++col) {
            switch (col % 4) {
                case 0:
                    sheet.setNumber(row, col, i * (col + 1), plainId);
                    break;
                case 1:
                    sheet.setText(row, col,
                                  "Клиент " + std::to_string(col) + " №" + std::to_string(i % 1000),
                                  plainId);
                    break;
                case 2: {
                    const int day = i % 365;
                    sheet.setDate(row, col, {2024, 1 + day / 31 % 12, 1 + day % 28}, dateId);
                    break;
                }
                default:
                    sheet.setNumber(row, col, (i % 1000) * 1.25, plainId);
                    break;
            }
        }
    }
    xls::saveXls(book, argv[2]);
    return 0;
}
