#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace web {

// The rows a DataGrid shows, seen through a narrow window so that the framework knows
// nothing of datasets. Rows are 0-based in the source's current order; every row stays in
// the source, the grid only asks for the texts of the page it sends.
class GridSource {
public:
    // What changed in the source: its rows (opened, re-read, sorted) or only the cursor.
    enum class Change { Rows, Cursor };
    using Listener = std::function<void(Change)>;

    virtual ~GridSource() = default;

    virtual std::size_t rowCount() const = 0;
    // The display text of `field` in `row`.
    virtual std::string cellText(std::size_t row, const std::string& field) const = 0;
    // The cursor's row; 0 when the source is empty.
    virtual std::size_t cursorRow() const = 0;
    virtual void moveCursor(std::size_t row) = 0;
    // Re-orders the rows by `field`; the cursor stays on its row.
    virtual void sortBy(const std::string& field, bool ascending) = 0;
    // The grid's one listener; an empty function removes it.
    virtual void setListener(Listener listener) = 0;
};

}  // namespace web
