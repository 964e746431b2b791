#pragma once

#include <array>
#include <cstdint>

#include "xls/style.h"

namespace xls {

// The standard 56-colour palette of the .xls format: entry i has colour index i + 8.
const std::array<std::uint32_t, 56>& standardPalette();

// Colour index (8..63) of the palette entry nearest to `colour` (which must not be automatic).
std::uint16_t nearestPaletteIndex(Colour colour);

}  // namespace xls
