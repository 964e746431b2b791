#!/usr/bin/env python3
"""Builds files/aktsverka_template.xlsx, the reconciliation statement template.

The report fills the template by its placeholders: cells whose whole text is one of
$COMPANYNAME, $CUSTOMERNAME, $REMARK, $COMPANY_SHNM, $CUSTOMER_SHNM, $SUMMAPROPIS, the
opening and closing balances $BEG_* and $END_*, the line band ($ROW_DATE, $ROW_DESC,
$ROW_DT_COMP, $ROW_CT_COMP, $ROW_DT_CUST, $ROW_CT_CUST on row 12, copied once per
statement line) and the turnover totals $TOTAL_*.

Only the Python standard library is used; the output is the same byte for byte on every
run. Usage: make_aktsverka_template.py [OUTPUT]
"""
import os
import sys
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUTPUT = os.path.join(HERE, "..", "..", "files", "aktsverka_template.xlsx")

# Column widths in characters, A to J: each party has date, document (two columns),
# debit and credit.
WIDTHS = [11, 15, 15, 13, 13, 11, 15, 15, 13, 13]

# Styles (index into cellXfs below).
PLAIN, TITLE, CENTRE, NAME, REMARK, SIDE, HEADER, TEXT, DATE, MONEY, LABEL, SUM, WORDS, \
    SIGN = range(14)

FONTS = [
    '<font><sz val="10"/><name val="Arial"/><family val="2"/><charset val="204"/></font>',
    '<font><b/><sz val="10"/><name val="Arial"/><family val="2"/><charset val="204"/></font>',
    '<font><b/><sz val="14"/><name val="Arial"/><family val="2"/><charset val="204"/></font>',
    '<font><i/><sz val="10"/><name val="Arial"/><family val="2"/><charset val="204"/></font>',
    '<font><sz val="9"/><color rgb="FF808080"/><name val="Arial"/><family val="2"/>'
    '<charset val="204"/></font>',
]
FILLS = [
    '<fill><patternFill patternType="none"/></fill>',
    '<fill><patternFill patternType="gray125"/></fill>',
    '<fill><patternFill patternType="solid"><fgColor rgb="FFC0C0C0"/>'
    '<bgColor indexed="64"/></patternFill></fill>',
    '<fill><patternFill patternType="solid"><fgColor rgb="FFFFFFCC"/>'
    '<bgColor indexed="64"/></patternFill></fill>',
    '<fill><patternFill patternType="solid"><fgColor rgb="FFCCFFFF"/>'
    '<bgColor indexed="64"/></patternFill></fill>',
]
THIN = '<{0} style="thin"><color rgb="FF000000"/></{0}>'
BORDERS = [
    '<border><left/><right/><top/><bottom/><diagonal/></border>',
    '<border>' + ''.join(THIN.format(side) for side in ("left", "right", "top", "bottom"))
    + '<diagonal/></border>',
    '<border><left/><right/><top/><bottom style="thin"><color rgb="FF000000"/></bottom>'
    '<diagonal/></border>',
]
MONEY_FORMAT = 4  # built-in "#,##0.00"


def xf(font=0, fill=0, border=0, fmt=0, horizontal=None, vertical="center", wrap=False):
    attrs = f'numFmtId="{fmt}" fontId="{font}" fillId="{fill}" borderId="{border}" xfId="0"'
    for name, used in (("applyNumberFormat", fmt), ("applyFont", font), ("applyFill", fill),
                       ("applyBorder", border)):
        if used:
            attrs += f' {name}="1"'
    align = f' vertical="{vertical}"'
    if horizontal:
        align += f' horizontal="{horizontal}"'
    if wrap:
        align += ' wrapText="1"'
    return f'<xf {attrs} applyAlignment="1"><alignment{align}/></xf>'


CELL_XFS = [
    xf(),                                                      # PLAIN
    xf(font=2, horizontal="center"),                           # TITLE
    xf(horizontal="center"),                                   # CENTRE
    xf(font=1, horizontal="center", wrap=True),                # NAME
    xf(horizontal="left", vertical="top", wrap=True),          # REMARK
    xf(font=1, fill=4, border=1, horizontal="center", wrap=True),  # SIDE
    xf(font=1, fill=2, border=1, horizontal="center", wrap=True),  # HEADER
    xf(border=1, horizontal="left", wrap=True),                # TEXT
    xf(border=1, horizontal="center"),                         # DATE
    xf(border=1, fmt=MONEY_FORMAT, horizontal="right"),        # MONEY
    xf(font=1, fill=3, border=1, horizontal="left"),           # LABEL
    xf(font=1, fill=3, border=1, fmt=MONEY_FORMAT, horizontal="right"),  # SUM
    xf(font=3, horizontal="left", wrap=True),                  # WORDS
    xf(font=4, border=2, horizontal="center"),                 # SIGN
]

# The sheet, row by row: (row, height or None, [(column letters, text, style, merge end)]).
# A number as text is written as a number cell.
ROWS = [
    (1, 22, [("A", "Акт сверки взаимных расчетов", TITLE, "J")]),
    (2, None, [("A", "между", CENTRE, "J")]),
    (3, 27, [("A", "$COMPANYNAME", NAME, "J")]),
    (4, None, [("A", "и", CENTRE, "J")]),
    (5, 27, [("A", "$CUSTOMERNAME", NAME, "J")]),
    (7, 27, [("A", "$REMARK", REMARK, "J")]),
    (8, None, [("A", "По данным организации", SIDE, "E"),
               ("F", "По данным контрагента", SIDE, "J")]),
    (9, 27, [("A", "$COMPANY_SHNM", SIDE, "E"), ("F", "$CUSTOMER_SHNM", SIDE, "J")]),
    (10, None, [("A", "Дата", HEADER, None), ("B", "Документ", HEADER, "C"),
                ("D", "Дебет", HEADER, None), ("E", "Кредит", HEADER, None),
                ("F", "Дата", HEADER, None), ("G", "Документ", HEADER, "H"),
                ("I", "Дебет", HEADER, None), ("J", "Кредит", HEADER, None)]),
    (11, None, [("A", "Сальдо начальное", LABEL, "C"), ("D", "$BEG_COMPANY_DT", SUM, None),
                ("E", "$BEG_COMPANY_KT", SUM, None), ("F", "Сальдо начальное", LABEL, "H"),
                ("I", "$BEG_CUST_DT", SUM, None), ("J", "$BEG_CUST_KT", SUM, None)]),
    (12, 26, [("A", "$ROW_DATE", DATE, None), ("B", "$ROW_DESC", TEXT, "C"),
                ("D", "$ROW_DT_COMP", MONEY, None), ("E", "$ROW_CT_COMP", MONEY, None),
                ("F", "$ROW_DATE", DATE, None), ("G", "$ROW_DESC", TEXT, "H"),
                ("I", "$ROW_DT_CUST", MONEY, None), ("J", "$ROW_CT_CUST", MONEY, None)]),
    (13, None, [("A", "Обороты за период", LABEL, "C"), ("D", "$TOTAL_DT_COMP", SUM, None),
                ("E", "$TOTAL_CT_COMP", SUM, None), ("F", "Обороты за период", LABEL, "H"),
                ("I", "$TOTAL_DT_CUST", SUM, None), ("J", "$TOTAL_CT_CUST", SUM, None)]),
    (14, None, [("A", "Сальдо конечное", LABEL, "C"), ("D", "$END_COMPANY_DT", SUM, None),
                ("E", "$END_COMPANY_KT", SUM, None), ("F", "Сальдо конечное", LABEL, "H"),
                ("I", "$END_CUST_DT", SUM, None), ("J", "$END_CUST_KT", SUM, None)]),
    (16, None, [("A", "Сумма задолженности прописью:", PLAIN, "C")]),
    (17, 27, [("A", "$SUMMAPROPIS", WORDS, "J")]),
    (19, None, [("A", "От организации:", PLAIN, "E"), ("F", "От контрагента:", PLAIN, "J")]),
    (20, 27, [("A", "$COMPANY_SHNM", NAME, "E"), ("F", "$CUSTOMER_SHNM", NAME, "J")]),
    (22, None, [("A", "Руководитель", PLAIN, "B"), ("C", "", SIGN, "E"),
                ("F", "Руководитель", PLAIN, "G"), ("H", "", SIGN, "J")]),
    (23, None, [("C", "(подпись, расшифровка)", SIGN, "E"),
                ("H", "(подпись, расшифровка)", SIGN, "J")]),
    (25, None, [("A", "Главный бухгалтер", PLAIN, "B"), ("C", "", SIGN, "E"),
                ("F", "Главный бухгалтер", PLAIN, "G"), ("H", "", SIGN, "J")]),
    (27, None, [("A", "М.П.", PLAIN, None), ("F", "М.П.", PLAIN, None)]),
]

COLUMNS = "ABCDEFGHIJ"


def shared_strings():
    texts = []
    for _, _, cells in ROWS:
        for _, text, _, _ in cells:
            if text and text not in texts:
                texts.append(text)
    return texts


def sheet_xml(strings):
    rows = []
    merges = []
    for number, height, cells in ROWS:
        items = []
        for column, text, style, merge_end in cells:
            ref = f"{column}{number}"
            if text:
                items.append(f'<c r="{ref}" s="{style}" t="s"><v>{strings.index(text)}</v></c>')
            else:
                items.append(f'<c r="{ref}" s="{style}"/>')
            if merge_end:
                # The covered cells carry the style too, so borders show on the whole span.
                first = COLUMNS.index(column) + 1
                for other in COLUMNS[first:COLUMNS.index(merge_end) + 1]:
                    items.append(f'<c r="{other}{number}" s="{style}"/>')
                merges.append(f'<mergeCell ref="{ref}:{merge_end}{number}"/>')
        extra = f' ht="{height}" customHeight="1"' if height else ""
        rows.append(f'<row r="{number}"{extra}>{"".join(items)}</row>')
    cols = "".join(f'<col min="{i + 1}" max="{i + 1}" width="{w}" customWidth="1"/>'
                   for i, w in enumerate(WIDTHS))
    return (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        '<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>'
        f'<dimension ref="A1:J{ROWS[-1][0]}"/>'
        '<sheetViews><sheetView workbookViewId="0" showGridLines="0"/></sheetViews>'
        '<sheetFormatPr defaultRowHeight="12.75"/>'
        f'<cols>{cols}</cols>'
        f'<sheetData>{"".join(rows)}</sheetData>'
        f'<mergeCells count="{len(merges)}">{"".join(merges)}</mergeCells>'
        '<pageMargins left="0.6" right="0.4" top="0.6" bottom="0.6" header="0.3" footer="0.3"/>'
        '<pageSetup paperSize="9" orientation="portrait" fitToWidth="1" fitToHeight="0"/>'
        '<headerFooter><oddFooter>&amp;RСтраница &amp;P из &amp;N</oddFooter></headerFooter>'
        '</worksheet>')


def styles_xml():
    return (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        f'<fonts count="{len(FONTS)}">{"".join(FONTS)}</fonts>'
        f'<fills count="{len(FILLS)}">{"".join(FILLS)}</fills>'
        f'<borders count="{len(BORDERS)}">{"".join(BORDERS)}</borders>'
        '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/>'
        '</cellStyleXfs>'
        f'<cellXfs count="{len(CELL_XFS)}">{"".join(CELL_XFS)}</cellXfs>'
        '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>'
        '</styleSheet>')


def shared_strings_xml(strings):
    items = "".join(f'<si><t xml:space="preserve">{escape(s)}</t></si>' for s in strings)
    return (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        f'count="{len(strings)}" uniqueCount="{len(strings)}">{items}</sst>')


PARTS = {
    "[Content_Types].xml":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" '
        'ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="application/'
        'vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/'
        'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '<Override PartName="/xl/styles.xml" ContentType="application/'
        'vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
        '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
        'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
        '</Types>',
    "_rels/.rels":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        'relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
    "xl/workbook.xml":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
        '<bookViews><workbookView/></bookViews>'
        '<sheets><sheet name="Акт сверки" sheetId="1" r:id="rId1"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels":
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        'relationships/worksheet" Target="worksheets/sheet1.xml"/>'
        '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        'relationships/styles" Target="styles.xml"/>'
        '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
        'relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>',
}


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUTPUT
    strings = shared_strings()
    parts = dict(PARTS)
    parts["xl/styles.xml"] = styles_xml()
    parts["xl/sharedStrings.xml"] = shared_strings_xml(strings)
    parts["xl/worksheets/sheet1.xml"] = sheet_xml(strings)
    with zipfile.ZipFile(output, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in parts.items():
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, text.encode("utf-8"))


if __name__ == "__main__":
    main()
