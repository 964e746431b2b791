/*
 * Turns the style part of an .xlsx package into interned workbook styles. Fonts, fills, borders
 * and number formats are first read into lists; each cell format then picks from them by index and
 * becomes one style. The ids come back in file order, so a cell's style index leads straight to
 * its style. One colour reader serves fonts, fills and border lines, and names or indexes that are
 * not recognised fall back to a plain default instead of failing.
 */
#include "xls/xlsx_styles.h"

#include <array>
#include <cstdlib>
#include <map>
#include <string_view>

#include "xls/number_format.h"
#include "xls/palette.h"

namespace xls::xlsx {
namespace {

// Colours of the default Office theme, by theme colour index (light 1 and dark 1 first,
// as spreadsheets number them).
constexpr std::array<std::uint32_t, 10> kThemeColours = {0xFFFFFF, 0x000000, 0xE7E6E6, 0x44546A,
                                                         0x4472C4, 0xED7D31, 0xA5A5A5, 0xFFC000,
                                                         0x5B9BD5, 0x70AD47};

// The first eight indexed colours repeat the palette's first eight.
constexpr std::array<std::uint32_t, 8> kIndexedBase = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                                       0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};

// Names without a line of their own here fold into one of similar weight: dashDot becomes dashed,
// mediumDashDot becomes medium. A missing or unknown name means no line.
BorderLine borderLine(std::string_view style) {
    static const std::map<std::string_view, BorderLine> lines = {
        {"thin", BorderLine::thin},           {"medium", BorderLine::medium},
        {"dashed", BorderLine::dashed},       {"dotted", BorderLine::dotted},
        {"thick", BorderLine::thick},         {"double", BorderLine::doubled},
        {"hair", BorderLine::hair},           {"mediumDashed", BorderLine::medium},
        {"dashDot", BorderLine::dashed},      {"mediumDashDot", BorderLine::medium},
        {"dashDotDot", BorderLine::dashed},   {"mediumDashDotDot", BorderLine::medium},
        {"slantDashDot", BorderLine::medium},
    };
    const auto found = lines.find(style);
    return found == lines.end() ? BorderLine::none : found->second;
}

// A missing or unknown value gives general, where the kind of value decides the side. Centring
// across several cells is reduced to centring in the cell itself.
HAlign horizontal(std::string_view value) {
    if (value == "left")
        return HAlign::left;
    if (value == "center" || value == "centerContinuous")
        return HAlign::center;
    if (value == "right")
        return HAlign::right;
    if (value == "fill")
        return HAlign::fill;
    if (value == "justify" || value == "distributed")
        return HAlign::justify;
    return HAlign::general;
}

VAlign vertical(std::string_view value) {
    if (value == "top")
        return VAlign::top;
    if (value == "center")
        return VAlign::center;
    if (value == "justify" || value == "distributed")
        return VAlign::justify;
    // Bottom is also the format's own default.
    return VAlign::bottom;
}

// Defaults work at two levels: a missing element leaves what Font starts with, while an element
// without a value gives Arial or size 10.
Font readFont(const pugi::xml_node& node) {
    Font font;
    if (const auto name = node.child("name")) {
        font.name = name.attribute("val").as_string("Arial");
    }
    if (const auto size = node.child("sz")) {
        font.size = size.attribute("val").as_double(10);
    }
    // <b/> means bold; <b val="0"/> does not.
    const auto flag = [&](const char* tag) {
        const auto child = node.child(tag);
        return child && child.attribute("val").as_bool(true);
    };
    font.bold = flag("b");
    font.italic = flag("i");
    // An element without a value means a single underline. Double and accounting underlines also
    // come out as plain true; only "none" turns it off.
    font.underline =
        node.child("u") &&
        std::string_view(node.child("u").attribute("val").as_string("single")) != "none";
    font.colour = readColour(node.child("color"));
    return font;
}

// In a solid pattern the visible colour is the foreground, so the background counts only if the
// foreground is automatic. Other patterns give no fill.
Colour readFill(const pugi::xml_node& node) {
    const auto pattern = node.child("patternFill");
    if (std::string_view(pattern.attribute("patternType").as_string()) != "solid") {
        return Colour::automatic();
    }
    const Colour foreground = readColour(pattern.child("fgColor"));
    return foreground.isAutomatic() ? readColour(pattern.child("bgColor")) : foreground;
}

BorderSide readSide(const pugi::xml_node& node) {
    BorderSide side;
    side.line = borderLine(node.attribute("style").as_string());
    side.colour = readColour(node.child("color"));
    return side;
}

}  // namespace

// The notations are tried in the order rgb, indexed, theme. The first two settle the result when
// present, whatever their value.
Colour readColour(const pugi::xml_node& node) {
    if (!node) {
        return Colour::automatic();
    }
    if (const auto rgb = node.attribute("rgb")) {
        const std::string_view text = rgb.as_string();
        // Keeps the last six digits, which drops a leading alpha: "FF4472C4" is read as 4472C4,
        // and a six-digit value is taken whole. Text that is not hexadecimal reads as 0, which is
        // black.
        const auto value = std::strtoul(
            std::string(text.substr(text.size() > 6 ? text.size() - 6 : 0)).c_str(), nullptr, 16);
        return Colour::fromRgb(static_cast<std::uint32_t>(value));
    }
    if (const auto indexed = node.attribute("indexed")) {
        const int index = indexed.as_int(64);
        if (index >= 0 && index < 8) {
            return Colour::fromRgb(kIndexedBase[index]);
        }
        // The palette starts at index 8, so 8 takes its entry 0 and 63 its entry 55.
        if (index >= 8 && index < 64) {
            return Colour::fromRgb(standardPalette()[index - 8]);
        }
        return Colour::automatic();  // 64 and up: the system's window colours
    }
    if (const auto theme = node.attribute("theme")) {
        const int index = theme.as_int(-1);
        // Theme indexes from 10 up are not in the table and end as automatic.
        if (index >= 0 && index < static_cast<int>(kThemeColours.size())) {
            return Colour::fromRgb(kThemeColours[index]);
        }
    }
    return Colour::automatic();
}

// Returns one id for each cell format, in order. Two equal formats give the same id twice; leaving
// the second out would shift the styles of all later cells.
std::vector<StyleId> readCellStyles(const pugi::xml_document& styles, Workbook& workbook) {
    const auto sheet = styles.child("styleSheet");
    std::map<int, std::string> formats;
    for (const auto& format : sheet.child("numFmts").children("numFmt")) {
        // Keyed by id and not by position, because cell formats name a number format by its
        // declared id.
        formats[format.attribute("numFmtId").as_int()] = format.attribute("formatCode").as_string();
    }
    std::vector<Font> fonts;
    for (const auto& node : sheet.child("fonts").children("font")) {
        fonts.push_back(readFont(node));
    }
    std::vector<Colour> fills;
    for (const auto& node : sheet.child("fills").children("fill")) {
        fills.push_back(readFill(node));
    }
    std::vector<std::array<BorderSide, 4>> borders;
    for (const auto& node : sheet.child("borders").children("border")) {
        borders.push_back({readSide(node.child("left")), readSide(node.child("right")),
                           readSide(node.child("top")), readSide(node.child("bottom"))});
    }
    std::vector<StyleId> ids;
    for (const auto& xf : sheet.child("cellXfs").children("xf")) {
        Style style;
        // A missing attribute reads as 0 and so picks the first font; fills and borders work
        // likewise. An index past the list leaves the style's own default.
        const auto fontId = xf.attribute("fontId").as_uint();
        if (fontId < fonts.size()) {
            style.font = fonts[fontId];
        }
        const auto fillId = xf.attribute("fillId").as_uint();
        if (fillId < fills.size()) {
            style.fill = fills[fillId];
        }
        const auto borderId = xf.attribute("borderId").as_uint();
        if (borderId < borders.size()) {
            // The order left, right, top, bottom must match the order in which the sides were
            // stored above.
            std::tie(style.left, style.right, style.top, style.bottom) =
                std::tie(borders[borderId][0], borders[borderId][1], borders[borderId][2],
                         borders[borderId][3]);
        }
        const int formatId = xf.attribute("numFmtId").as_int();
        // A format declared in the file wins over a built-in one with the same id. If neither
        // exists, the style keeps its initial format.
        if (const auto custom = formats.find(formatId); custom != formats.end()) {
            style.numberFormat = custom->second;
        } else if (const std::string builtin = builtinFormatCode(formatId); !builtin.empty()) {
            style.numberFormat = builtin;
        }
        // Without this element the style keeps its initial alignment. With it, a missing vertical
        // value means bottom and a missing horizontal one general.
        if (const auto alignment = xf.child("alignment")) {
            style.horizontal = horizontal(alignment.attribute("horizontal").as_string());
            style.vertical = vertical(alignment.attribute("vertical").as_string("bottom"));
            style.wrap = alignment.attribute("wrapText").as_bool();
        }
        ids.push_back(workbook.addStyle(style));
    }
    return ids;
}

}  // namespace xls::xlsx
