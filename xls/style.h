#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace xls {

// A colour as 0xRRGGBB. The .xls writer maps it to the nearest entry of the standard
// 56-colour palette; `automatic` leaves the choice to the reader (black text, no fill).
struct Colour {
    static constexpr std::uint32_t kAutomatic = 0xFF000000u;
    std::uint32_t rgb = kAutomatic;

    static constexpr Colour automatic() { return {}; }
    static constexpr Colour fromRgb(std::uint32_t value) { return {value & 0xFFFFFFu}; }
    bool isAutomatic() const { return rgb == kAutomatic; }
    bool operator==(const Colour&) const = default;
};

namespace colours {
inline constexpr Colour black = Colour::fromRgb(0x000000);
inline constexpr Colour white = Colour::fromRgb(0xFFFFFF);
inline constexpr Colour yellow = Colour::fromRgb(0xFFFF00);
inline constexpr Colour blue = Colour::fromRgb(0x0066CC);
inline constexpr Colour gold = Colour::fromRgb(0xFFCC00);
inline constexpr Colour lightGrey = Colour::fromRgb(0xC0C0C0);
}  // namespace colours

struct Font {
    std::string name = "Arial";
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Colour colour;
    bool operator==(const Font&) const = default;
};

enum class BorderLine : std::uint8_t { none, thin, medium, dashed, dotted, thick, doubled, hair };

struct BorderSide {
    BorderLine line = BorderLine::none;
    Colour colour;
    bool operator==(const BorderSide&) const = default;
};

enum class HAlign : std::uint8_t { general, left, center, right, fill, justify };
enum class VAlign : std::uint8_t { top, center, bottom, justify };

// Number format codes the screens use; any other format code is written as a custom format.
namespace formats {
inline constexpr const char* general = "General";
inline constexpr const char* integer = "0";
inline constexpr const char* money = "#,##0.00";
inline constexpr const char* date = "m/d/yy";  // built-in 14: the reader's short date
inline constexpr const char* text = "@";
}  // namespace formats

// Everything about how a cell looks. Cells refer to interned styles by StyleId.
struct Style {
    Font font;
    Colour fill;  // solid fill; automatic means none
    BorderSide left, right, top, bottom;
    HAlign horizontal = HAlign::general;
    VAlign vertical = VAlign::bottom;
    bool wrap = false;
    std::string numberFormat = formats::general;

    // Sets the same line and colour on all four sides.
    Style& withBorders(BorderLine line, Colour colour = colours::black);
    bool operator==(const Style&) const = default;
};

std::size_t hashStyle(const Style& style);

using StyleId = std::uint32_t;
inline constexpr StyleId kDefaultStyle = 0;
inline constexpr StyleId kMaxStyleId = 0x00FFFFFF;  // cells keep style ids in 24 bits

}  // namespace xls
