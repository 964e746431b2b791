#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xls::biff {

// Appends the shared string table (SST, continued in CONTINUE records when it outgrows one
// record) and its index (EXTSST). `position` is the stream offset at which the appended
// bytes start; `total` counts every text cell of the workbook.
void putSharedStrings(std::string& out, std::uint64_t position, std::uint32_t total,
                      const std::vector<std::u16string>& strings);

}  // namespace xls::biff
