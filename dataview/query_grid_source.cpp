/*
 * Adapts a query to a grid: the grid asks for texts by row and moves or sorts the query, and the
 * query's changes return through the listener as Rows or Cursor. The grid counts rows from 0 and
 * the query's record number from 1, so the two are converted here.
 */
#include "dataview/query_grid_source.h"

namespace dataview {

QueryGridSource::QueryGridSource(db::Query& query) : query_(query) {
    observer_ = query_.addObserver([this](db::DataChange change) {
        if (!listener_) {
            return;
        }
        switch (change) {
            case db::DataChange::Layout:
            case db::DataChange::Rows:
                listener_(Change::Rows);
                break;
            case db::DataChange::Cursor:
                listener_(Change::Cursor);
                break;
            // Edit state and single values are not reported to the grid.
            case db::DataChange::State:
            case db::DataChange::Value:
                break;
        }
    });
}

QueryGridSource::~QueryGridSource() {
    query_.removeObserver(observer_);
}

std::size_t QueryGridSource::rowCount() const {
    return query_.active() ? query_.recordCount() : 0;
}

std::string QueryGridSource::cellText(std::size_t row, const std::string& field) const {
    const auto* found = query_.findField(field);
    return found == nullptr ? std::string{} : query_.displayText(row, found->index());
}

// Record number 5 is grid row 4; record number 0, no current record, also gives row 0.
std::size_t QueryGridSource::cursorRow() const {
    return query_.recNo() == 0 ? 0 : query_.recNo() - 1;
}

void QueryGridSource::moveCursor(std::size_t row) {
    // A closed query counts 0 rows, so this check also refuses moves in it.
    if (row < rowCount()) {
        query_.moveTo(row);
    }
}

void QueryGridSource::sortBy(const std::string& field, bool ascending) {
    // Sorting "ID" downwards sets the index "ID desc".
    query_.setIndexFieldNames(field + (ascending ? " asc" : " desc"));
}

void QueryGridSource::setListener(Listener listener) {
    listener_ = std::move(listener);
}

}  // namespace dataview
