/*
 * Gathers the fonts, number formats and XFs of the styles in use, and later writes them as the
 * workbook's style tables. The constructor fixes each index from a position in fonts_,
 * customFormats_ or cellXfs_, and put() must write the records in that same order, because other
 * records refer to them by number alone. Cells take their XF number from xfIndex(), which works
 * before or after put().
 */
#include "xls/biff_styles.h"

#include <algorithm>

#include "xls/biff_buffer.h"
#include "xls/biff_records.h"
#include "xls/error.h"
#include "xls/number_format.h"
#include "xls/palette.h"
#include "xls/utf8.h"

namespace xls::biff {
namespace {

constexpr unsigned kFirstCustomFormat = 164;
constexpr unsigned kDefaultCellXf = 15;
constexpr unsigned kFirstCellXf = 21;  // after 16 style XFs, the default cell XF and 5 more
constexpr unsigned kMaxXfs = 4050;     // the most the readers accept
constexpr unsigned kAutomaticFontColour = 0x7FFF;
constexpr unsigned kAutomaticBorderColour = 0x40;

unsigned borderColour(const BorderSide& side) {
    if (side.line == BorderLine::none) {
        return 0;
    }
    return side.colour.isAutomatic() ? kAutomaticBorderColour : nearestPaletteIndex(side.colour);
}

}  // namespace

// Style 0 and the styles that no cell uses keep XF 15. `used` must have an entry for each style
// id.
StyleTable::StyleTable(const Workbook& workbook, const std::vector<bool>& used)
    : xfIndex_(static_cast<std::size_t>(workbook.styleCount()), kDefaultCellXf) {
    // Must come first: the style XFs and the default cell XF refer to font 0.
    fonts_.push_back(workbook.style(kDefaultStyle).font);
    for (StyleId id = 1; id < static_cast<StyleId>(workbook.styleCount()); ++id) {
        if (!used[id]) {
            continue;
        }
        const Style& style = workbook.style(id);
        XfData xf;
        xf.font = fontIndex(style.font);
        xf.format = formatIndex(style.numberFormat);
        xf.horizontal = style.horizontal;
        xf.vertical = style.vertical;
        xf.wrap = style.wrap;
        xf.left = style.left.line;
        xf.right = style.right.line;
        xf.top = style.top.line;
        xf.bottom = style.bottom.line;
        xf.leftColour = borderColour(style.left);
        xf.rightColour = borderColour(style.right);
        xf.topColour = borderColour(style.top);
        xf.bottomColour = borderColour(style.bottom);
        xf.fillColour = style.fill.isAutomatic() ? 0 : nearestPaletteIndex(style.fill);
        // Checked before an index is handed out: 4050 - 21 leaves room for 4029 used styles.
        if (kFirstCellXf + cellXfs_.size() >= kMaxXfs) {
            throw Error("The workbook uses more distinct cell styles than an .xls file can hold");
        }
        xfIndex_[id] = kFirstCellXf + static_cast<unsigned>(cellXfs_.size());
        cellXfs_.push_back(xf);
    }
}

unsigned StyleTable::fontIndex(const Font& font) {
    auto found = std::find(fonts_.begin(), fonts_.end(), font);
    if (found == fonts_.end()) {
        fonts_.push_back(font);
        found = fonts_.end() - 1;
    }
    const auto position = static_cast<unsigned>(found - fonts_.begin());
    // Only the numbering skips 4, not the records: the fifth font is number 5, yet put() writes no
    // gap.
    return position < 4 ? position : position + 1;  // font index 4 does not exist
}

unsigned StyleTable::formatIndex(const std::string& code) {
    // Built-in codes need no FORMAT record. Others are numbered from 164 in order of first use,
    // and equal codes share one number.
    if (const auto builtin = builtinFormatId(code)) {
        return static_cast<unsigned>(*builtin);
    }
    auto found = std::find(customFormats_.begin(), customFormats_.end(), code);
    if (found == customFormats_.end()) {
        customFormats_.push_back(code);
        found = customFormats_.end() - 1;
    }
    return kFirstCustomFormat + static_cast<unsigned>(found - customFormats_.begin());
}

void StyleTable::put(std::string& out) const {
    // The first four font records are the defaults the format expects; pad with the
    // default font when the workbook uses fewer.
    for (std::size_t i = 0; i < std::max<std::size_t>(fonts_.size(), 4); ++i) {
        // A workbook with one font writes it four times. The padding comes after the last real
        // font, so it shifts no index.
        const Font& font = i < fonts_.size() ? fonts_[i] : fonts_[0];
        putFont(
            out, font,
            font.colour.isAutomatic() ? kAutomaticFontColour : nearestPaletteIndex(font.colour));
    }
    for (std::size_t i = 0; i < customFormats_.size(); ++i) {
        putFormat(out, kFirstCustomFormat + static_cast<unsigned>(i), toUtf16(customFormats_[i]));
    }
    XfData styleXf;
    styleXf.styleXf = true;
    // These take XF 0 to 14, and the six below complete the 21 that precede kFirstCellXf. One more
    // or less would shift the XF of each styled cell.
    for (int i = 0; i < 15; ++i) {
        putXf(out, styleXf);
    }
    putXf(out, XfData{});  // 15: the default cell XF
    // 16..20: the built-in Comma, Comma [0], Currency, Currency [0] and Percent styles.
    for (unsigned format : {43u, 41u, 44u, 42u, 9u}) {
        XfData builtin = styleXf;
        builtin.format = format;
        putXf(out, builtin);
    }
    for (const XfData& xf : cellXfs_) {
        putXf(out, xf);
    }
    // Built-in styles: Normal on XF 0 and the five above.
    const unsigned builtins[][2] = {{0, 0}, {16, 3}, {17, 6}, {18, 4}, {19, 7}, {20, 5}};
    for (const auto& [xf, style] : builtins) {
        put16(out, kStyle);
        put16(out, 4);
        // The top bit marks a built-in style, identified by the code in the next byte: XF 20 gives
        // 0x8014 with code 5, Percent.
        put16(out, 0x8000 | xf);
        put8(out, style);
        put8(out, 0xFF);
    }
    putPalette(out);
}

}  // namespace xls::biff
