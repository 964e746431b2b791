"""Reference: the benchmark workbook written by xlwt. Usage: bench_xlwt.py ROWS OUTPUT"""
import datetime
import sys

import xlwt

rows, output = int(sys.argv[1]), sys.argv[2]
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Данные")
header = xlwt.easyxf("font: bold on; borders: left thin, right thin, top thin, bottom thin")
plain = xlwt.easyxf("borders: left thin, right thin, top thin, bottom thin")
date = xlwt.easyxf("borders: left thin, right thin, top thin, bottom thin",
                   num_format_str="dd.mm.yyyy")
for col in range(20):
    sheet.write(0, col, "Колонка %d" % (col + 1), header)
for i in range(rows):
    row = sheet.row(i + 1)
    for col in range(20):
        kind = col % 4
        if kind == 0:
            row.write(col, i * (col + 1), plain)
        elif kind == 1:
            row.write(col, "Клиент %d №%d" % (col, i % 1000), plain)
        elif kind == 2:
            day = i % 365
            row.write(col, datetime.date(2024, 1 + day // 31 % 12, 1 + day % 28), date)
        else:
            row.write(col, (i % 1000) * 1.25, plain)
    if i % 1000 == 0:
        sheet.flush_row_data()
book.save(output)
