#pragma once

#include <string>
#include <string_view>

#include "xls/style.h"

namespace xls {

// Rough measures of how a spreadsheet program draws text, for auto-fitting columns and
// rows without font files: widths in the column-width unit (a digit of the default font).

// The text a number shows under a number format ("#,##0.00" → "1,234.50").
std::string displayNumber(double value, std::string_view format);

// Width of one line of text in the given font.
double textWidth(std::string_view line, const Font& font);

// Lines that `text` takes when wrapped at word boundaries within `width`.
int wrappedLineCount(std::string_view text, const Font& font, double width);

// Height in points of one line of the font.
double lineHeight(const Font& font);

}  // namespace xls
