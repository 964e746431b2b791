#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "web/controls/data_grid.h"

namespace test_support {

// The texts of a column in the page a grid shows.
std::vector<std::string> pageColumn(const web::DataGrid& grid, std::size_t column);
// The text of a summary cell.
std::string summaryText(const web::DataGrid& grid, std::size_t column);

}  // namespace test_support
