/*
 * Shows a window of a row source in the browser and turns browser events into cursor moves,
 * sorting or callbacks. The source's cursor decides the page: handlers move the cursor, the source
 * reports the change to sourceChanged, and that sends a new page or just the cursor. Columns have
 * two numberings: their index in columns_, which names them in cells and events, and order_, which
 * lists those indexes as displayed. Columns, page and summary are sent as separate properties, so
 * a change to one need not resend the others.
 */
#include "web/controls/data_grid.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>

#include "web/session.h"
#include "web/wire.h"

namespace web {

namespace {

// The key is the column's defined index, not its display position, so it stays the same when the
// user reorders columns and matches the cell names from cellKey.
boost::json::object columnJson(const DataGridColumn& column, std::size_t index) {
    boost::json::array actions;
    for (const auto& action : column.actions) {
        actions.push_back(
            boost::json::object{{"id", action.id}, {"icon", action.icon}, {"hint", action.hint}});
    }
    boost::json::object json{{"key", index},
                             {"field", column.field},
                             {"title", column.title},
                             {"width", column.width},
                             {"group", column.group},
                             {"frozen", column.frozen},
                             {"visible", column.visible},
                             {"hideable", column.hideable},
                             {"sortable", column.sortable},
                             {"multiline", column.multiline},
                             {"tooltip", column.tooltip},
                             {"markup", column.markup},
                             {"picture", column.picture},
                             {"checkBox", column.checkBox},
                             {"actions", std::move(actions)}};
    if (column.filterEditor != nullptr) {
        json["filterEditor"] = column.filterEditor->id();
    }
    return json;
}

boost::json::object summaryJson(const SummaryCell& cell) {
    return {{"text", cell.text},         {"background", cell.background},
            {"color", cell.color},       {"fontFamily", cell.fontFamily},
            {"fontSize", cell.fontSize}, {"bold", cell.bold}};
}

std::string cellKey(std::size_t index) {
    return fmt::format("c{}", index);
}

// The whole text must be a number: "1" and "-2.5" are ticked, while "0", "", "true" and "1 x" are
// not.
bool isTickedText(const std::string& text) {
    if (text == "True") {
        return true;
    }
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && number != 0;
}

}  // namespace

DataGrid::DataGrid(Component& parent) : Component(parent, wire::type::DataGrid) {
    // With no source yet this sends an empty page, counted as page 1 of 1.
    sendPage();
}

DataGrid::~DataGrid() {
    // Only detach: the owner's callbacks may already be gone.
    if (source_ != nullptr) {
        // Calling setSource(nullptr) here would also reload, which can call onSummary.
        source_->setListener({});
    }
}

void DataGrid::setSource(GridSource* source) {
    if (source_ != nullptr) {
        // The old source is detached first, since its listener holds this grid's pointer and would
        // keep driving the grid.
        source_->setListener({});
    }
    source_ = source;
    if (source_ != nullptr) {
        source_->setListener([this](GridSource::Change change) { sourceChanged(change); });
    }
    reload();
}

void DataGrid::setColumns(std::vector<DataGridColumn> columns) {
    columns_ = std::move(columns);
    for (const auto& column : columns_) {
        if (column.filterEditor != nullptr) {
            session().showInside(*column.filterEditor, *this);  // the header's filter row
        }
    }
    // order_ must hold each index of columns_ exactly once, so new columns discard the user's
    // earlier arrangement.
    order_.resize(columns_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) {
        order_[i] = i;
    }
    sendColumns();
    reload();
}

// Hidden columns are included. The pointers lead into columns_ and are invalid after the next
// setColumns.
std::vector<const DataGridColumn*> DataGrid::displayColumns() const {
    std::vector<const DataGridColumn*> result;
    for (auto index : order_) {
        result.push_back(&columns_[index]);
    }
    return result;
}

void DataGrid::setColumnVisible(std::size_t index, bool visible) {
    // An index out of range throws. Rows need no resending, because sendPage includes the cells of
    // hidden columns.
    columns_.at(index).visible = visible;
    sendColumns();
}

void DataGrid::moveColumn(std::size_t index, std::size_t position) {
    auto found = std::find(order_.begin(), order_.end(), index);
    if (found == order_.end()) {
        throw std::out_of_range("no such grid column");
    }
    order_.erase(found);
    // The position counts after the removal: with order 0,1,2,3, moving column 0 to position 2
    // gives 1,2,0,3. A position past the end appends.
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(std::min(position, order_.size())),
                  index);
    sendColumns();
}

void DataGrid::setPageSize(std::size_t rows) {
    pageSize_ = rows;
    // The page shown afterwards is the one holding the cursor, not necessarily the first.
    reload();
}

void DataGrid::setSummaryRow(bool on) {
    summaryRow_ = on;
    refreshSummary();
}

void DataGrid::reload() {
    page_ = 0;
    // Picks the page before sendPage, which cuts its rows by page_.
    showCursorPage();
    sendPage();
    refreshSummary();
}

void DataGrid::refreshSummary() {
    if (!summaryRow_) {
        set("summary", boost::json::value(nullptr));
        return;
    }
    boost::json::object cells;
    // Cells are keyed by defined index and include hidden columns, so reordering or showing a
    // column needs no new summary. Without onSummary the cells stay blank.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        SummaryCell cell;
        if (onSummary) {
            onSummary(columns_[i], cell);
        }
        cells[cellKey(i)] = summaryJson(cell);
    }
    set("summary", std::move(cells));
}

// Changed rows always resend the page. For a cursor move, the page goes out only if it differs:
// with 20 rows per page, moving from row 19 to 20 sends page 1, while 5 to 6 sends just the
// cursor. The summary is left to reload and refreshSummary.
void DataGrid::sourceChanged(GridSource::Change change) {
    if (change == GridSource::Change::Rows) {
        showCursorPage();
        sendPage();
        return;
    }
    const std::size_t before = page_;
    showCursorPage();
    if (page_ != before) {
        sendPage();
    } else if (source_ != nullptr) {
        set("cursor", static_cast<std::uint64_t>(source_->cursorRow()));
    }
}

void DataGrid::showCursorPage() {
    // Covers the cases without a cursor page, and keeps the division below from dividing by zero.
    if (source_ == nullptr || source_->rowCount() == 0 || pageSize_ == 0) {
        page_ = 0;
        return;
    }
    page_ = source_->cursorRow() / pageSize_;
}

boost::json::array DataGrid::columnsJson() const {
    boost::json::array list;
    for (auto index : order_) {
        list.push_back(columnJson(columns_[index], index));
    }
    return list;
}

void DataGrid::sendColumns() {
    set("columns", columnsJson());
}

// Sends the rows of page_ with the page count and cursor. With 45 rows, 20 per page and page_ 2,
// it sends rows 40 to 44 and a count of 3. The count is rounded up and is at least 1, even with no
// rows.
void DataGrid::sendPage() {
    const std::size_t total = source_ == nullptr ? 0 : source_->rowCount();
    const std::size_t first = pageSize_ == 0 ? 0 : page_ * pageSize_;
    const std::size_t last = pageSize_ == 0 ? total : std::min(total, first + pageSize_);
    boost::json::array rows;
    for (std::size_t row = first; row < last; ++row) {
        // The row number is absolute in the source, not relative to the page, which is also how
        // rowParam reads rows from events.
        boost::json::object cells{{"_row", row}};
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const auto& column = columns_[i];
            // A picture takes precedence over a check box, and a check box over plain text. A
            // column with none of these and no field, such as one of buttons, gets no cell.
            if (column.picture) {
                cells[cellKey(i)] = onPictureUrl ? onPictureUrl(column, row) : std::string{};
            } else if (column.checkBox) {
                cells[cellKey(i)] = isTickedText(source_->cellText(row, column.field));
            } else if (!column.field.empty()) {
                cells[cellKey(i)] = source_->cellText(row, column.field);
            }
        }
        rows.push_back(std::move(cells));
    }
    const std::size_t pages =
        pageSize_ == 0 ? 1 : std::max<std::size_t>(1, (total + pageSize_ - 1) / pageSize_);
    set("page",
        boost::json::object{
            {"index", page_}, {"count", pages}, {"total", total}, {"rows", std::move(rows)}});
    set("cursor", static_cast<std::uint64_t>(total == 0 ? 0 : source_->cursorRow()));
}

std::size_t DataGrid::rowParam(const boost::json::object& params) const {
    const auto row = intParam(params, "row");
    // The negative case is tested before the cast, which would turn it into a huge number. Passing
    // this check also proves source_ is not null, which callers rely on.
    if (source_ == nullptr || row < 0 || static_cast<std::size_t>(row) >= source_->rowCount()) {
        throw Error("no such grid row");
    }
    return static_cast<std::size_t>(row);
}

const DataGridColumn& DataGrid::columnOf(std::string_view field) const {
    const auto found = std::ranges::find_if(columns_, [&](const DataGridColumn& column) {
        // A picture column may name the same field as a text column, so it is passed over.
        return column.field == field && !column.picture;
    });
    if (found == columns_.end()) {
        throw std::out_of_range("no grid column of the field " + std::string(field));
    }
    return *found;
}

// Reads the defined index that columnJson sent as the key, so reordering does not affect it.
const DataGridColumn& DataGrid::columnByKey(const boost::json::object& params) const {
    const auto key = intParam(params, "column");
    if (key < 0 || static_cast<std::size_t>(key) >= columns_.size()) {
        throw Error("no such grid column");
    }
    return columns_[static_cast<std::size_t>(key)];
}

void DataGrid::handleEvent(std::string_view name, const boost::json::object& params) {
    using Handler = void (DataGrid::*)(const boost::json::object&);
    static const std::unordered_map<std::string_view, Handler> handlers{
        {wire::event::Select, &DataGrid::selectRow},
        {wire::event::DblClick, &DataGrid::openRow},
        {wire::event::Page, &DataGrid::turnPage},
        {wire::event::Sort, &DataGrid::sortColumn},
        {wire::event::ClearFilters, &DataGrid::clearFilters},
        {wire::event::Action, &DataGrid::pressAction},
        {wire::event::Check, &DataGrid::checkCell},
        {wire::event::Columns, &DataGrid::storeColumns},
        {wire::event::Layout, &DataGrid::readLayout},
    };
    // Events not in the table go to the base class.
    if (const auto found = handlers.find(name); found != handlers.end()) {
        (this->*found->second)(params);
    } else {
        Component::handleEvent(name, params);
    }
}

void DataGrid::selectRow(const boost::json::object& params) {
    // The row clicked, or the one an arrow key reached (on another page, the grid follows).
    if (source_ != nullptr && source_->rowCount() > 0) {
        source_->moveCursor(rowParam(params));
    }
}

void DataGrid::openRow(const boost::json::object& params) {
    // An empty grid ignores the event instead of letting rowParam throw.
    if (source_ == nullptr || source_->rowCount() == 0) {
        return;
    }
    // The cursor moves first, so onDblClick finds the clicked row current.
    source_->moveCursor(rowParam(params));
    if (onDblClick) {
        onDblClick();
    }
}

void DataGrid::turnPage(const boost::json::object& params) {
    const auto wanted = intParam(params, "page");
    // page_ is not set here; moving the cursor to the page's first row makes the grid follow. With
    // 45 rows, 20 per page, page 2 starts at row 40 and is taken, while page 3 would start at 60
    // and is ignored.
    if (source_ != nullptr && wanted >= 0 && pageSize_ > 0 &&
        static_cast<std::size_t>(wanted) * pageSize_ < source_->rowCount()) {
        source_->moveCursor(static_cast<std::size_t>(wanted) * pageSize_);
    }
}

void DataGrid::sortColumn(const boost::json::object& params) {
    const auto& column = columnByKey(params);
    // Any direction other than "asc" counts as descending.
    const bool ascending = textParam(params, "dir") == "asc";
    if (!column.sortable) {
        return;
    }
    // A handler replaces the source's own sorting. In both cases the sorted mark is sent
    // afterwards.
    if (onSort) {
        onSort(column, ascending);
    } else if (source_ != nullptr) {
        source_->sortBy(column.field, ascending);
    }
    set("sorted", boost::json::object{{"column", intParam(params, "column")},
                                      {"dir", ascending ? "asc" : "desc"}});
}

void DataGrid::clearFilters(const boost::json::object&) {
    // The grid holds no filter values itself, so clearing them is up to the handler.
    if (onClearFilters) {
        onClearFilters();
    }
}

void DataGrid::pressAction(const boost::json::object& params) {
    const auto button = static_cast<int>(intParam(params, "button"));
    const auto row = rowParam(params);
    source_->moveCursor(row);
    if (onAction) {
        // The handler gets the button id and row but not the column, so buttons that must be told
        // apart need different ids across columns.
        onAction(button, row);
    }
}

void DataGrid::checkCell(const boost::json::object& params) {
    const auto& column = columnByKey(params);
    const auto* checked = params.if_contains("checked");
    // A malformed event throws, whereas a well-formed one on a read-only or disabled grid is
    // dropped silently below.
    if (!column.checkBox || checked == nullptr || !checked->is_bool()) {
        throw Error("bad check box event");
    }
    const auto row = rowParam(params);
    if (readOnly() || !enabled()) {
        return;  // the browser offers no editing here; keep what the server shows
    }
    source_->moveCursor(row);
    if (onCheck) {
        // The grid does not change the cell itself; the handler must store the new state in the
        // data.
        onCheck(column, row, checked->as_bool());
    }
}

void DataGrid::storeColumns(const boost::json::object& params) {
    // The browser already shows the user's column order and visibility: store it quietly.
    const auto* order = params.if_contains("order");
    const auto* hidden = params.if_contains("hidden");
    if (order == nullptr || !order->is_array() || hidden == nullptr || !hidden->is_array()) {
        throw Error("bad column layout");
    }
    // The order is collected and checked in full before order_ is touched, so a bad event leaves
    // the layout as it was.
    std::vector<std::size_t> newOrder;
    for (const auto& key : order->as_array()) {
        if (!key.is_int64() || key.as_int64() < 0 ||
            static_cast<std::size_t>(key.as_int64()) >= columns_.size()) {
            throw Error("bad column layout");
        }
        newOrder.push_back(static_cast<std::size_t>(key.as_int64()));
    }
    // Sorting a copy puts duplicates side by side while newOrder keeps the user's order. With
    // three columns, 2,0,1 passes; 2,0 fails on size and 2,2,1 on the duplicate.
    auto sorted = newOrder;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.size() != columns_.size() ||
        std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        throw Error("bad column layout");
    }
    order_ = std::move(newOrder);
    // The hidden list is complete, so columns missing from it become visible. Entries that name no
    // column are skipped rather than refused.
    for (auto& column : columns_) {
        column.visible = true;
    }
    for (const auto& key : hidden->as_array()) {
        if (key.is_int64() && key.as_int64() >= 0 &&
            static_cast<std::size_t>(key.as_int64()) < columns_.size()) {
            columns_[static_cast<std::size_t>(key.as_int64())].visible = false;
        }
    }
    store("columns", columnsJson());
}

void DataGrid::readLayout(const boost::json::object& params) {
    if (onLayoutCookie) {
        // The text is passed on unparsed; applying the layout is the handler's job.
        onLayoutCookie(textParam(params, "text"));
    }
}

}  // namespace web
