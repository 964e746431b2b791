/*
 * Moves the query's cursor across a grid page edge; record numbers count from 1, so pages of 10
 * end at rows 10 and 20 and begin at rows 1 and 11.
 */
#include "dataview/page_turning.h"

namespace dataview {

namespace {
constexpr int kKeyUp = 38;
constexpr int kKeyDown = 40;
}  // namespace

void turnPageOnArrow(db::Query& query, std::size_t pageSize, int keyCode) {
    if (pageSize == 0 || !query.active() || query.isEmpty()) {
        return;
    }
    const std::size_t row = query.recNo();
    if (keyCode == kKeyDown && row % pageSize == 0) {
        query.next();
    } else if (keyCode == kKeyUp && (row - 1) % pageSize == 0) {
        query.prior();
    }
}

}  // namespace dataview
