/*
 * Reads displayed texts out of a data grid's JSON properties, so tests can compare what the page
 * is given.
 */
#include "tests/support/grid_texts.h"

namespace test_support {

std::vector<std::string> pageColumn(const web::DataGrid& grid, std::size_t column) {
    std::vector<std::string> texts;
    const auto& rows = grid.properties().at("page").as_object().at("rows").as_array();
    for (const auto& row : rows) {
        // Cells are keyed by column index, so column 2 is "c2"; a missing key makes at() throw.
        texts.emplace_back(row.as_object().at("c" + std::to_string(column)).as_string());
    }
    return texts;
}

std::string summaryText(const web::DataGrid& grid, std::size_t column) {
    const auto& summary = grid.properties().at("summary").as_object();
    return std::string(summary.at("c" + std::to_string(column)).as_object().at("text").as_string());
}

}  // namespace test_support
