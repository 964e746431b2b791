#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "dataview/query_grid_source.h"
#include "dataview/search_sql.h"
#include "db/query.h"
#include "web/controls/basic.h"
#include "web/controls/data_grid.h"
#include "web/controls/form.h"
#include "web/controls/text_inputs.h"
#include "web/session.h"

namespace dataview {

// The most characters a register's search box takes.
constexpr int kListSearchLength = 200;

// The condition of a register's search: the typed text, with "%" on both sides, found in one
// of `columns` (compared as every search of the product compares).
inline std::string searchCondition(std::initializer_list<const char*> columns) {
    return likeAnySql(columns, kListSearchLength + 2);
}

// What makes one reference register differ from another: its texts, statements and
// columns. Everything else the registers share (ReferenceListFrame).
struct ReferenceList {
    const char* pictureUrl = "";  // the row picture, the same in every row
    int pictureWidth = 48;
    const char* font = "Roboto Cn";
    const char* addName = "btnAddRole";
    const char* addCaption = "";
    const char* refreshName = "btnRoleRefresh";
    const char* openSql = "";  // the statement the list opens with
    std::string searchSql;     // matches :p_searchedit (searchCondition gives its condition)
    const char* fullSql = "";  // the whole list by ID, for a blank search
    // Columns after the picture column, the action column among them (actionsColumn()). The
    // picture and action columns, and those made alwaysShown(), cannot be hidden from the
    // column menu.
    std::vector<web::DataGridColumn> columns;
};

// Where a register reads: the session's connection and read transaction.
struct ListSession {
    db::Connection& connection;
    db::Transaction& read;
};

// A column of a reference list: field, title (leading blanks kept) and width.
web::DataGridColumn listColumn(const char* field, const char* title, int width);
// The same, showing the line breaks of its values.
web::DataGridColumn multilineColumn(const char* field, const char* title, int width);
// The same, hidden.
web::DataGridColumn hiddenColumn(const char* field, const char* title, int width);
// The column, which the column menu cannot hide.
web::DataGridColumn alwaysShown(web::DataGridColumn column);
// The column "ДЕЙСТВИЯ" with the one button "Редактировать" (id kEditAction).
web::DataGridColumn actionsColumn();
inline constexpr int kEditAction = 1;

// A reference register: a header with the magnifier, the search box, the add button and
// "Обновить", over a read-only grid of one view with a row picture and an edit action per
// row. The add button and the edit action open the register's editor (openEditor); when it
// closes with OK the list is read again and the cursor moves to the saved row.
//
// The list query reads through the session's read transaction. Its statement is the opening
// one until the first search, then the one the last search chose; refreshing keeps it.
class ReferenceListFrame : public web::Frame {
public:
    ~ReferenceListFrame() override;

    db::Query& list() { return qryList; }
    web::DataGrid& grid() { return grdUsers; }

    // The editor's completion: after a save the list is read again with the statement in
    // force and the cursor moves to the saved row `savedKey`, if the list shows it;
    // otherwise nothing happens.
    void editorClosed(std::optional<std::int32_t> savedKey);

    // The same text in every register.
    static constexpr const char* kEmptyText =
        "Не найдено, чтобы добавить пользователя нажмите \"Добавить\"";

protected:
    ReferenceListFrame(web::Component& owner, const ListSession& where, ReferenceList declaration);

    // Prepares and shows the editor for a new row (no id) or the row `id`; the editor's
    // closing must end in editorClosed().
    virtual void openEditor(std::optional<int> id) = 0;

    // Shows the session's editor of class Editor, prepared by its prepareNew() or
    // prepare(id) as the editor opening protocol asks.
    template <typename Editor>
    void showEditor(std::optional<int> id) {
        auto& editor = session().template form<Editor>();
        if (id) {
            editor.prepare(*id);
        } else {
            editor.prepareNew();
        }
        editor.showEditor([this](std::optional<std::int32_t> savedKey) { editorClosed(savedKey); });
    }

    web::Container& header;
    web::Image& UniImage1;
    web::TextEdit& undtSearch;
    web::Button& btnAdd;
    web::Button& btnRefresh;
    db::Query qryList;
    QueryGridSource listSource_;
    web::DataGrid& grdUsers;

private:
    void UniFrameCreate();
    void undtSearchChange();
    void btnRoleRefreshClick();
    void btnAddRoleClick();
    void grdUsersColumnActionClick(int button);
    std::string grdUsersFieldImageURL(const web::DataGridColumn& column) const;

    ReferenceList declaration_;
};

}  // namespace dataview
