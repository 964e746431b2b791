/*
 * Builds grid column descriptions and lists the fields a grid currently shows as data.
 */
#include "dataview/grid_column.h"

namespace dataview {

web::DataGridColumn gridColumn(const char* field, const char* title, int width, const char* group) {
    web::DataGridColumn result;
    result.field = field;
    result.title = title;
    result.width = width;
    result.group = group;
    return result;
}

// The names keep the display order. Hidden columns, pictures, action columns and columns without a
// field are left out, so the result may be empty.
std::vector<std::string> shownFields(const web::DataGrid& grid) {
    std::vector<std::string> fields;
    for (const web::DataGridColumn* column : grid.displayColumns()) {
        if (column->visible && !column->picture && column->actions.empty() &&
            !column->field.empty()) {
            fields.push_back(column->field);
        }
    }
    return fields;
}

}  // namespace dataview
