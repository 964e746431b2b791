#pragma once

#include <stdexcept>

namespace xls {

// Anything the workbook engine cannot do: a limit of the file format, a formula it cannot
// compile, a template it cannot read. The message says what and where.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace xls
