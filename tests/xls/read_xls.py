"""Reads an .xls file with xlrd (an independent reader) and prints what it found as JSON.

Usage: read_xls.py FILE [--no-cells | --rows R1,R2,...]
Cells are listed for every row, for none, or for the given 0-based rows only.
"""
import json
import sys

import xlrd

BORDER_SIDES = ("left", "right", "top", "bottom")


def describe_xf(book, xf):
    font = book.font_list[xf.font_index]
    fmt = book.format_map.get(xf.format_key)
    background = xf.background
    border = xf.border
    return {
        "font": {
            "name": font.name,
            "size": font.height / 20.0,
            "bold": font.weight >= 700,
            "italic": bool(font.italic),
            "colour": list(book.colour_map.get(font.colour_index) or []) or None,
        },
        "format": fmt.format_str if fmt else None,
        "fill": list(book.colour_map.get(background.pattern_colour_index) or [])
        if background.fill_pattern == 1 else None,
        "borders": {
            side: [getattr(border, side + "_line_style"),
                   list(book.colour_map.get(getattr(border, side + "_colour_index")) or [])]
            for side in BORDER_SIDES
        },
        "horizontal": xf.alignment.hor_align,
        "wrap": bool(xf.alignment.text_wrapped),
    }


def main():
    path = sys.argv[1]
    with_cells = "--no-cells" not in sys.argv
    only_rows = None
    if "--rows" in sys.argv:
        only_rows = {int(r) for r in sys.argv[sys.argv.index("--rows") + 1].split(",")}
    book = xlrd.open_workbook(path, formatting_info=True)
    out = {"sheets": []}
    for sheet in book.sheets():
        entry = {
            "name": sheet.name,
            "nrows": sheet.nrows,
            "ncols": sheet.ncols,
            "merges": [list(m) for m in sheet.merged_cells],
            "widths": {str(c): info.width for c, info in sheet.colinfo_map.items()},
            "heights": {str(r): info.height for r, info in sheet.rowinfo_map.items()},
            "cellCount": 0,
        }
        cells = []
        count = 0
        for r in range(sheet.nrows):
            for c in range(sheet.row_len(r)):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                count += 1
                if not with_cells or (only_rows is not None and r not in only_rows):
                    continue
                value = cell.value
                item = {"r": r, "c": c, "type": cell.ctype, "value": value}
                if cell.ctype == xlrd.XL_CELL_DATE:
                    item["date"] = list(xlrd.xldate_as_tuple(value, book.datemode))
                item["style"] = describe_xf(book, book.xf_list[cell.xf_index])
                cells.append(item)
        entry["cellCount"] = count
        if with_cells:
            entry["cells"] = cells
        out["sheets"].append(entry)
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
