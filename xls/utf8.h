#pragma once

#include <string>
#include <string_view>

namespace xls {

// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);
// UTF-16 code units of a UTF-8 text (characters outside the BMP count twice).
std::u16string toUtf16(std::string_view text);
std::string fromUtf16(std::u16string_view text);
// Number of characters (code points), not bytes.
std::size_t characterCount(std::string_view text);

}  // namespace xls
