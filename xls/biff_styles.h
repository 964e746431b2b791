#pragma once

#include <string>
#include <vector>

#include "xls/biff_records.h"
#include "xls/workbook.h"

namespace xls::biff {

// The fonts, number formats and XF records that the workbook's cell styles need, and the
// XF index of each style.
class StyleTable {
public:
    // `used[id]` tells whether a cell refers to style id.
    StyleTable(const Workbook& workbook, const std::vector<bool>& used);

    unsigned xfIndex(StyleId id) const { return xfIndex_[id]; }
    // Appends the FONT, FORMAT, XF and STYLE records and the palette.
    void put(std::string& out) const;

private:
    unsigned fontIndex(const Font& font);
    unsigned formatIndex(const std::string& code);

    std::vector<Font> fonts_;
    std::vector<std::string> customFormats_;  // ids 164, 165, ...
    std::vector<XfData> cellXfs_;             // from index 21
    std::vector<unsigned> xfIndex_;
};

}  // namespace xls::biff
