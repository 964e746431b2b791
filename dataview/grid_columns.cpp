/*
 * Builds a grid column from its field, title, width and group, leaving the other settings at their
 * defaults.
 */
#include "dataview/grid_columns.h"

namespace dataview {

web::DataGridColumn gridColumn(const char* field, const char* title, int width, const char* group) {
    web::DataGridColumn column;
    column.field = field;
    column.title = title;
    column.width = width;
    column.group = group;
    return column;
}

}  // namespace dataview
