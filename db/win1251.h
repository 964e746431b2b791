#pragma once

// Internal to db/: WIN1251, the character set the database stores its text in, turned into
// the UTF-8 the layer hands out. Converting here, from a table, costs a fraction of what
// the engine spends converting each value of each row.

#include <cstddef>
#include <string>

namespace db::fb {

// Firebird's identifier of WIN1251.
inline constexpr unsigned kWin1251CharsetId = 52;

// Appends the UTF-8 form of `size` bytes of WIN1251 text.
void appendWin1251AsUtf8(std::string& out, const unsigned char* text, std::size_t size);

}  // namespace db::fb
