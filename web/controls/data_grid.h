#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "web/component.h"
#include "web/grid_source.h"

namespace web {

// A button of an action column: an icon with a hint; a press reports the button's id and
// the row.
struct GridAction {
    int id = 0;
    std::string icon;  // icon class
    std::string hint;
};

// A column of a DataGrid: a field of the source, a picture, or (with actions) buttons.
struct DataGridColumn {
    std::string field;
    std::string title;  // "<BR>" starts a new line of the header; leading blanks are kept
    int width = 0;
    std::string group;    // group header over neighbouring columns with the same group
    bool frozen = false;  // stays in place while the others scroll
    bool visible = true;
    bool hideable = true;  // the user may hide it from the column menu
    bool sortable = true;
    bool multiline = false;  // line breaks of the text shown as breaks
    bool tooltip = false;    // the whole text as a tooltip
    bool markup = false;     // the text is markup built by the server (values escaped there)
    bool picture = false;    // the cell shows the picture the picture callback names
    // The cell shows a check box, ticked when the text is "True" or a number other than 0; a
    // click in an editable grid reports the new state to onCheck.
    bool checkBox = false;
    std::vector<GridAction> actions;          // buttons drawn in every row instead of a field
    const Component* filterEditor = nullptr;  // control shown in the header filter row
};

// Look of one cell of the summary row, filled by the summary callback.
struct SummaryCell {
    std::string text;
    std::string background;  // "#RRGGBB"
    std::string color;
    std::string fontFamily;
    int fontSize = 0;
    bool bold = false;
};

// A read-only table over a GridSource, drawn with Tabulator. All rows stay on the server (for
// totals and sorting); the browser receives only the page it shows. The page follows the
// source's cursor: the arrow keys move it row by row, across the page's edges too.
class DataGrid : public Component {
public:
    explicit DataGrid(Component& parent);
    ~DataGrid() override;

    // The source must outlive the grid or be replaced by nullptr first.
    void setSource(GridSource* source);
    // Columns in their defined order; the display order starts the same.
    void setColumns(std::vector<DataGridColumn> columns);
    // Columns in the order the user sees them.
    std::vector<const DataGridColumn*> displayColumns() const;
    std::size_t columnCount() const { return columns_.size(); }
    const DataGridColumn& column(std::size_t index) const { return columns_.at(index); }
    // The column showing `field` (not a picture of it); throws when there is none.
    const DataGridColumn& columnOf(std::string_view field) const;
    // Shows or hides a defined column and moves it to `position` of the display order.
    void setColumnVisible(std::size_t index, bool visible);
    void moveColumn(std::size_t index, std::size_t position);

    // Rows per page; 0 shows every row on one page.
    void setPageSize(std::size_t rows);
    std::size_t pageSize() const { return pageSize_; }
    // 0-based page shown.
    std::size_t page() const { return page_; }
    void setTitle(std::string title) { set("title", std::move(title)); }
    std::string title() const { return text("title"); }
    void setEmptyText(std::string text) { set("emptyText", std::move(text)); }
    // Text shown while the browser loads the grid's rows.
    void setLoadingText(std::string text) { set("loadingText", std::move(text)); }
    // Turns the summary row on; its cells come from onSummary.
    void setSummaryRow(bool on);
    void setFilterRow(bool on) { set("filterRow", on); }
    // Fits the columns to the grid's width: they share it in proportion to their widths, none
    // narrower than its title's longest word (the grid scrolls only when even that is too wide).
    void setFitColumns(bool on) { set("fitColumns", on); }
    // A read-only grid offers no editing (its check boxes cannot be clicked).
    void setReadOnly(bool on) { set("readOnly", on); }
    bool readOnly() const { return flag("readOnly", false); }
    // false: the cursor's row is drawn like the others (white, black text).
    void setCursorMarked(bool on) { set("cursorMarked", on); }
    // false: no pager bar under the rows (a grid that always shows all its rows on one page).
    void setPager(bool on) { set("pager", on); }
    // Marks `text` wherever it stands in the shown cells, after every drawing of a page (an
    // empty text marks nothing). The text travels as data to the browser's marker.
    void setHighlight(std::string text) { set("highlight", std::move(text)); }

    // Rebuilds the page and the summary from the source (after the source changed).
    void reload();
    // Asks onSummary for every cell of the summary row again.
    void refreshSummary();

    // Name of a browser cookie holding the grid's layout: the browser sends its value once the
    // grid is drawn, to onLayoutCookie.
    void setLayoutCookie(std::string name) { set("layoutCookie", std::move(name)); }
    std::function<void(const std::string&)> onLayoutCookie;

    // Callbacks; each is optional.
    std::function<void(const DataGridColumn&, SummaryCell&)> onSummary;
    // The picture URL of a picture column's cell in `row` (empty: none).
    std::function<std::string(const DataGridColumn&, std::size_t row)> onPictureUrl;
    std::function<void()> onDblClick;
    // Sorting asked by the user; without a handler the source sorts itself.
    std::function<void(const DataGridColumn&, bool ascending)> onSort;
    std::function<void()> onClearFilters;
    std::function<void(int button, std::size_t row)> onAction;
    // The user ticked or cleared the check box of `column` in `row` (the cursor is there).
    std::function<void(const DataGridColumn&, std::size_t row, bool checked)> onCheck;

    void handleEvent(std::string_view name, const boost::json::object& params) override;

private:
    // One member per event the browser sends.
    void selectRow(const boost::json::object& params);
    void openRow(const boost::json::object& params);
    void turnPage(const boost::json::object& params);
    void sortColumn(const boost::json::object& params);
    void clearFilters(const boost::json::object& params);
    void pressAction(const boost::json::object& params);
    void checkCell(const boost::json::object& params);
    void storeColumns(const boost::json::object& params);
    void readLayout(const boost::json::object& params);

    void sourceChanged(GridSource::Change change);
    boost::json::array columnsJson() const;
    void sendColumns();
    void sendPage();
    void showCursorPage();
    std::size_t rowParam(const boost::json::object& params) const;
    const DataGridColumn& columnByKey(const boost::json::object& params) const;

    GridSource* source_ = nullptr;
    std::vector<DataGridColumn> columns_;
    std::vector<std::size_t> order_;  // display order, as indexes into columns_
    std::size_t pageSize_ = 0;
    std::size_t page_ = 0;
    bool summaryRow_ = false;
};

}  // namespace web
