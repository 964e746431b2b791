#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xls/cell_range.h"
#include "xls/page_setup.h"
#include "xls/style.h"

namespace xls::biff {

// Encoders of single BIFF8 records: each appends one whole record (header included) to
// `out`. Rows and columns are 0-based; `xf` is an index into the XF records.

// Record type numbers.
enum : unsigned {
    kFormula = 0x0006,
    kEof = 0x000A,
    kHorizontalPageBreaks = 0x001B,
    kHeader = 0x0014,
    kFooter = 0x0015,
    kContinue = 0x003C,
    kColInfo = 0x007D,
    kWsBool = 0x0081,
    kBoundSheet = 0x0085,
    kSetup = 0x00A1,
    kMergedCells = 0x00E5,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kExtSst = 0x00FF,
    kDimensions = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kBoolErr = 0x0205,
    kRow = 0x0208,
    kBof = 0x0809,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kPalette = 0x0092,
    kStyle = 0x0293,
    kWindow2 = 0x023E,
};

// A string with a 1- or 2-byte character count, a flags byte and the characters, 8-bit
// when every character fits, UTF-16LE otherwise.
void putUnicodeString(std::string& out, std::u16string_view text, int countBytes);

// Record with a fixed body given as bytes.
void putRecord(std::string& out, unsigned type, std::string_view body);

void putBof(std::string& out, bool worksheet);
void putEof(std::string& out);
void putLabelSst(std::string& out, int row, int col, unsigned xf, std::uint32_t sstIndex);
void putNumber(std::string& out, int row, int col, unsigned xf, double value);
void putBlank(std::string& out, int row, int col, unsigned xf);
void putBoolean(std::string& out, int row, int col, unsigned xf, bool value);
// A formula with its compiled tokens and cached numeric result, recalculated on opening.
void putFormula(std::string& out, int row, int col, unsigned xf, double result,
                const std::vector<std::uint8_t>& tokens);
// A row: cells firstCol..lastCol-1, height in points (0 = default).
void putRow(std::string& out, int row, int firstCol, int endCol, double height);
// Used area: rows firstRow..endRow-1, columns firstCol..endCol-1 (all 0 when empty).
void putDimensions(std::string& out, int firstRow, int endRow, int firstCol, int endCol);
// One or more MERGEDCELLS records, at most 1026 ranges each.
void putMergedCells(std::string& out, const std::vector<CellRange>& ranges);
// Width in characters for columns firstCol..lastCol.
void putColInfo(std::string& out, int firstCol, int lastCol, double width);
void putBoundSheet(std::string& out, std::uint32_t position, std::u16string_view name);
// HEADER or FOOTER (type kHeader or kFooter); text in the format's header codes.
void putHeaderFooter(std::string& out, unsigned type, std::u16string_view text);
void putSetup(std::string& out, const PageSetup& setup);
void putWsBool(std::string& out, bool fitToPages);
// HORIZONTALPAGEBREAKS: a page starts at each of `rows` (none: no record).
void putHorizontalPageBreaks(std::string& out, const std::vector<int>& rows);
void putWindow2(std::string& out, bool selected);
// A font; colour is a palette index or 0x7FFF for automatic.
void putFont(std::string& out, const Font& font, unsigned colour);
void putFormat(std::string& out, unsigned id, std::u16string_view code);
void putPalette(std::string& out);

// The look of a cell as the XF record stores it: indices already resolved.
struct XfData {
    unsigned font = 0;
    unsigned format = 0;
    bool styleXf = false;
    HAlign horizontal = HAlign::general;
    VAlign vertical = VAlign::bottom;
    bool wrap = false;
    BorderLine left = BorderLine::none, right = BorderLine::none, top = BorderLine::none,
               bottom = BorderLine::none;
    unsigned leftColour = 0, rightColour = 0, topColour = 0, bottomColour = 0;
    unsigned fillColour = 0;  // palette index; 0 = no fill
};
void putXf(std::string& out, const XfData& xf);

}  // namespace xls::biff
