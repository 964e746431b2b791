#pragma once

#include <string>

namespace web {

// 128 random bits from the operating system as 32 lower-case hex digits.
std::string randomToken();

}  // namespace web
