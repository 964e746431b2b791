#include "xls/page_breaks.h"

#include <algorithm>
#include <utility>

namespace xls {

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kDefaultRowHeight = 12.75;
// Spreadsheet programs print rows a little taller than their stored heights: a block that
// nearly reaches the page's end counts as split.
constexpr double kSafeShare = 0.95;
constexpr int kLetter = 1;

struct Paper {
    double width;
    double height;
};

Paper paperOf(const PageSetup& setup) {
    Paper paper = setup.paperSize == kLetter ? Paper{612, 792} : Paper{595, 842};  // else A4
    if (setup.landscape) {
        std::swap(paper.width, paper.height);
    }
    return paper;
}

double rowPoints(const Sheet& sheet, int row) {
    return sheet.rowHeight(row).value_or(kDefaultRowHeight);
}

double rowsPoints(const Sheet& sheet, int first, int last) {
    double height = 0;
    for (int row = first; row <= last; ++row) {
        height += rowPoints(sheet, row);
    }
    return height;
}

// The printout's scale: the one set, or, fitted to one page wide, what the used columns
// need; 0 when the fit also limits the height (the page height is then unknown here).
double scaleOf(const Sheet& sheet, const Paper& paper) {
    const PageSetup& setup = sheet.pageSetup();
    if (!setup.fitToPages) {
        return setup.scale / 100.0;
    }
    if (setup.fitHeight != 0) {
        return 0;
    }
    int columns = 0;
    for (int row = 0; row < sheet.rowCount(); ++row) {
        columns = std::max(columns, sheet.columnCount(row));
    }
    double width = 0;
    for (int col = 0; col < columns; ++col) {
        // Characters to pixels as spreadsheet programs reckon them, then to points.
        width += (sheet.effectiveColumnWidth(col) * 7 + 5) * 0.75;
    }
    const double printable = paper.width - (setup.leftMargin + setup.rightMargin) * kPointsPerInch;
    return width > printable * setup.fitWidth ? printable * setup.fitWidth / width : 1.0;
}

}  // namespace

void keepRowsTogether(Sheet& sheet, int first, int last) {
    PageSetup& setup = sheet.pageSetup();
    const Paper paper = paperOf(setup);
    const double scale = scaleOf(sheet, paper);
    if (scale <= 0 || first <= 0 || last < first) {
        return;
    }
    const double page = (paper.height - (setup.topMargin + setup.bottomMargin) * kPointsPerInch) /
                        scale * kSafeShare;
    const double repeated =
        setup.repeatsRows() ? rowsPoints(sheet, setup.repeatFirstRow, setup.repeatLastRow) : 0;
    const double block = rowsPoints(sheet, first, last);
    if (block > page - repeated) {
        return;
    }
    auto& breaks = setup.rowBreaks;
    double used = 0;
    for (int row = 0; row < first; ++row) {
        const double height = rowPoints(sheet, row);
        if (std::binary_search(breaks.begin(), breaks.end(), row) || used + height > page) {
            used = row > setup.repeatLastRow ? repeated : 0;
        }
        used += height;
    }
    if (used + block > page && !std::binary_search(breaks.begin(), breaks.end(), first)) {
        breaks.insert(std::upper_bound(breaks.begin(), breaks.end(), first), first);
    }
}

}  // namespace xls
