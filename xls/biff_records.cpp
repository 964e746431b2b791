/*
 * Turns cell values, styles and sheet settings into the bytes of single BIFF8 records, appended to
 * the caller's `out`. Some records write their type and length by hand, and that length must equal
 * the bytes that follow; others open a RecordScope, which has to live until the last field is
 * written. Nothing is kept between calls, so the caller decides the order of records and supplies
 * XF, string and palette indices that match the tables in the same workbook.
 */
#include "xls/biff_records.h"

#include <algorithm>
#include <cmath>

#include "xls/biff_buffer.h"
#include "xls/palette.h"
#include "xls/utf8.h"

namespace xls::biff {

// The count is in UTF-16 units, so a surrogate pair counts as two, and it must fit its field: at
// most 255 when countBytes is 1. A single unit above 0xFF makes the entire string 16-bit. With a
// 1-byte count, "Ab" becomes 02 00 41 62 and a lone U+20AC becomes 01 01 AC 20.
void putUnicodeString(std::string& out, std::u16string_view text, int countBytes) {
    const bool wide =
        std::any_of(text.begin(), text.end(), [](char16_t unit) { return unit > 0xFF; });
    if (countBytes == 1) {
        put8(out, static_cast<unsigned>(text.size()));
    } else {
        put16(out, static_cast<unsigned>(text.size()));
    }
    put8(out, wide ? 1 : 0);
    for (char16_t unit : text) {
        if (wide) {
            put16(out, unit);
        } else {
            put8(out, unit);
        }
    }
}

// The body is not split, so the caller must keep it within the record size limit.
void putRecord(std::string& out, unsigned type, std::string_view body) {
    put16(out, type);
    put16(out, static_cast<unsigned>(body.size()));
    out.append(body);
}

void putBof(std::string& out, bool worksheet) {
    RecordScope record(out, kBof);
    put16(out, 0x0600);                       // BIFF8
    put16(out, worksheet ? 0x0010 : 0x0005);  // worksheet or workbook globals
    put16(out, 0x0DBB);                       // build
    put16(out, 0x07CC);                       // year
    put32(out, 0x00000041);                   // file history flags
    put32(out, 0x00000006);                   // lowest version that can read it
}

void putEof(std::string& out) {
    putRecord(out, kEof, {});
}

// Six bytes shared by the cell records. The lengths written by hand below are 6 plus the value,
// such as 6 + 4 = 10 for a string index and 6 + 8 = 14 for a double.
static void putCellHeader(std::string& out, int row, int col, unsigned xf) {
    put16(out, static_cast<unsigned>(row));
    put16(out, static_cast<unsigned>(col));
    put16(out, xf);
}

void putLabelSst(std::string& out, int row, int col, unsigned xf, std::uint32_t sstIndex) {
    put16(out, kLabelSst);
    put16(out, 10);
    putCellHeader(out, row, col, xf);
    put32(out, sstIndex);
}

void putNumber(std::string& out, int row, int col, unsigned xf, double value) {
    put16(out, kNumber);
    put16(out, 14);
    putCellHeader(out, row, col, xf);
    putDouble(out, value);
}

void putBlank(std::string& out, int row, int col, unsigned xf) {
    put16(out, kBlank);
    put16(out, 6);
    putCellHeader(out, row, col, xf);
}

void putBoolean(std::string& out, int row, int col, unsigned xf, bool value) {
    put16(out, kBoolErr);
    put16(out, 8);
    putCellHeader(out, row, col, xf);
    put8(out, value ? 1 : 0);
    put8(out, 0);  // a boolean, not an error
}

void putFormula(std::string& out, int row, int col, unsigned xf, double result,
                const std::vector<std::uint8_t>& tokens) {
    RecordScope record(out, kFormula);
    putCellHeader(out, row, col, xf);
    // Certain NaN bit patterns in this field mark a text, boolean or error result, so a result
    // that is not finite is stored as 0; the recalculation flag below has it replaced on opening.
    putDouble(out, std::isfinite(result) ? result : 0.0);
    put16(out, 0x0001);  // always recalculate
    put32(out, 0);       // chn
    put16(out, static_cast<unsigned>(tokens.size()));
    out.append(reinterpret_cast<const char*>(tokens.data()), tokens.size());
}

void putRow(std::string& out, int row, int firstCol, int endCol, double height) {
    put16(out, kRow);
    put16(out, 16);
    put16(out, static_cast<unsigned>(row));
    put16(out, static_cast<unsigned>(firstCol));
    put16(out, static_cast<unsigned>(endCol));
    const bool custom = height > 0;
    // Heights are in twentieths of a point: 15 points give 300. A zero or negative height gives
    // 0x80FF, whose top bit marks a default height.
    put16(out, custom ? static_cast<unsigned>(std::lround(height * 20)) : 0x80FFu);
    put16(out, 0);                           // reserved
    put16(out, 0);                           // no DBCELL offsets kept
    put16(out, custom ? 0x0140u : 0x0100u);  // fUnsynced marks a height set by hand
    put16(out, 0x000F);                      // default cell XF
}

void putDimensions(std::string& out, int firstRow, int endRow, int firstCol, int endCol) {
    put16(out, kDimensions);
    put16(out, 14);
    // The end row and column are exclusive here, while putMergedCells and putColInfo take
    // inclusive ones.
    put32(out, static_cast<std::uint32_t>(firstRow));
    put32(out, static_cast<std::uint32_t>(endRow));
    put16(out, static_cast<unsigned>(firstCol));
    put16(out, static_cast<unsigned>(endCol));
    put16(out, 0);
}

void putMergedCells(std::string& out, const std::vector<CellRange>& ranges) {
    constexpr std::size_t kPerRecord = 1026;  // (8224 - 2) / 8
    // Each pass writes one complete record, because the scope ends with the pass. 2000 ranges give
    // records of 1026 and 974, the full one with a body of 2 + 1026 * 8 = 8210 bytes; an empty
    // list writes nothing.
    for (std::size_t start = 0; start < ranges.size(); start += kPerRecord) {
        const std::size_t count = std::min(kPerRecord, ranges.size() - start);
        RecordScope record(out, kMergedCells);
        put16(out, static_cast<unsigned>(count));
        for (std::size_t i = start; i < start + count; ++i) {
            put16(out, static_cast<unsigned>(ranges[i].firstRow));
            put16(out, static_cast<unsigned>(ranges[i].lastRow));
            put16(out, static_cast<unsigned>(ranges[i].firstCol));
            put16(out, static_cast<unsigned>(ranges[i].lastCol));
        }
    }
}

void putColInfo(std::string& out, int firstCol, int lastCol, double width) {
    put16(out, kColInfo);
    put16(out, 12);
    put16(out, static_cast<unsigned>(firstCol));
    put16(out, static_cast<unsigned>(lastCol));
    // Widths are in 1/256 of a character: 8.5 becomes 2176. The clamp keeps the result at or below
    // 65280, which fits the 16-bit field.
    put16(out, static_cast<unsigned>(std::lround(std::clamp(width, 0.0, 255.0) * 256)));
    put16(out, 0x000F);  // default cell XF
    put16(out, 0);       // visible, not collapsed
    put16(out, 0);
}

void putBoundSheet(std::string& out, std::uint32_t position, std::u16string_view name) {
    RecordScope record(out, kBoundSheet);
    // The stream offset of the sheet's BOF, so it depends on the size of everything written before
    // that sheet, this record included.
    put32(out, position);
    put8(out, 0);  // visible
    put8(out, 0);  // worksheet
    putUnicodeString(out, name, 1);
}

void putHeaderFooter(std::string& out, unsigned type, std::u16string_view text) {
    RecordScope record(out, type);
    // An empty text leaves a record with no body at all, not a string of length zero.
    if (!text.empty()) {
        putUnicodeString(out, text, 2);
    }
}

void putSetup(std::string& out, const PageSetup& setup) {
    RecordScope record(out, kSetup);
    put16(out, static_cast<unsigned>(setup.paperSize));
    put16(out, static_cast<unsigned>(setup.scale));
    put16(out, 1);  // first page number
    // The two page counts take effect only when putWsBool sets its 0x0100 bit; otherwise the scale
    // above applies.
    put16(out, static_cast<unsigned>(setup.fitWidth));
    put16(out, static_cast<unsigned>(setup.fitHeight));
    put16(out, setup.landscape ? 0x0000 : 0x0002);  // fPortrait; paper and scale are valid
    put16(out, 600);                                // resolution
    put16(out, 600);
    putDouble(out, setup.headerMargin);
    putDouble(out, setup.footerMargin);
    put16(out, 1);  // copies
}

void putWsBool(std::string& out, bool fitToPages) {
    put16(out, kWsBool);
    put16(out, 2);
    // Automatic page breaks shown, summary rows below and columns right, outline symbols;
    // 0x0100 prints to the page count set in SETUP.
    put16(out, 0x04C1u | (fitToPages ? 0x0100u : 0u));
}

void putHorizontalPageBreaks(std::string& out, const std::vector<int>& rows) {
    // Has to return before the scope opens, which would otherwise leave a record with a count of
    // 0.
    if (rows.empty()) {
        return;
    }
    RecordScope record(out, kHorizontalPageBreaks);
    put16(out, static_cast<unsigned>(rows.size()));
    for (const int row : rows) {
        put16(out, static_cast<unsigned>(row));
        put16(out, 0);  // across every column
        put16(out, 255);
    }
}

void putWindow2(std::string& out, bool selected) {
    RecordScope record(out, kWindow2);
    // Grid lines, headers, zeros, automatic grid colour, outline symbols; the first sheet
    // is also selected and shown.
    put16(out, selected ? 0x06B6 : 0x00B6);
    put16(out, 0);     // top row
    put16(out, 0);     // left column
    put32(out, 0x40);  // grid line colour: automatic
    put16(out, 0);     // zoom in page break preview: default
    put16(out, 0);     // zoom in normal view: default
    put32(out, 0);
}

void putFont(std::string& out, const Font& font, unsigned colour) {
    RecordScope record(out, kFont);
    put16(out, static_cast<unsigned>(std::lround(font.size * 20)));
    put16(out, font.italic ? 0x0002 : 0x0000);
    put16(out, colour);
    put16(out, font.bold ? 700 : 400);
    put16(out, 0);                      // no super- or subscript
    put8(out, font.underline ? 1 : 0);  // single underline
    put8(out, 0);                       // family: any
    put8(out, 1);                       // character set: default
    put8(out, 0);
    putUnicodeString(out, toUtf16(font.name), 1);
}

void putFormat(std::string& out, unsigned id, std::u16string_view code) {
    RecordScope record(out, kFormat);
    put16(out, id);
    putUnicodeString(out, code, 2);
}

void putPalette(std::string& out) {
    RecordScope record(out, kPalette);
    const auto& palette = standardPalette();
    put16(out, static_cast<unsigned>(palette.size()));
    for (std::uint32_t rgb : palette) {
        // Colours come as 0xRRGGBB and are stored red first: 0xFF8000 becomes FF 80 00 00.
        put8(out, (rgb >> 16) & 0xFF);
        put8(out, (rgb >> 8) & 0xFF);
        put8(out, rgb & 0xFF);
        put8(out, 0);
    }
}

// Alignment and border line enums go into the bit fields unconverted, so their numeric values must
// stay equal to the file format's codes.
void putXf(std::string& out, const XfData& xf) {
    put16(out, kXf);
    put16(out, 20);
    put16(out, xf.font);
    put16(out, xf.format);
    // Locked; a style XF has no parent (0xFFF), a cell XF inherits from the Normal style.
    put16(out, xf.styleXf ? 0xFFF5 : 0x0001);
    // Horizontal starts at bit 0, wrap is bit 3 and vertical starts at bit 4: horizontal 2,
    // vertical 1 and wrap give 2 + 8 + 16 = 0x1A.
    put8(out, static_cast<unsigned>(xf.horizontal) | (xf.wrap ? 0x08u : 0u) |
                  (static_cast<unsigned>(xf.vertical) << 4));
    put8(out, 0);  // rotation
    put8(out, 0);  // indent, shrink, reading order
    // Which attribute groups this XF sets itself rather than taking them from its parent.
    put8(out, xf.styleXf ? 0x00 : 0xFC);
    const auto line = [](BorderLine value) { return static_cast<std::uint32_t>(value); };
    // Four 4-bit line styles, then two 7-bit colours; a colour above 0x7F would spill into its
    // neighbour. Line value 1 on all sides with colour 0x40 left and right gives 0x20401111.
    put32(out, line(xf.left) | (line(xf.right) << 4) | (line(xf.top) << 8) |
                   (line(xf.bottom) << 12) | (std::uint32_t{xf.leftColour} << 16) |
                   (std::uint32_t{xf.rightColour} << 23));
    const std::uint32_t pattern = xf.fillColour != 0 ? 1 : 0;  // solid
    put32(out,
          std::uint32_t{xf.topColour} | (std::uint32_t{xf.bottomColour} << 7) | (pattern << 26));
    // A solid pattern shows its foreground colour, so the fill goes there: index 10 gives 0x0A |
    // 0x2080 = 0x208A. Without a fill, the system colours 0x40 and 0x41 give 0x20C0.
    const unsigned foreground = xf.fillColour != 0 ? xf.fillColour : 0x40;
    put16(out, foreground | (0x41u << 7));
}

}  // namespace xls::biff
