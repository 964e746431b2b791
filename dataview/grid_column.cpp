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

}  // namespace dataview
