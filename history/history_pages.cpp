/*
 * Builds an editor's two tabs and loads the change history only on demand. showRow stores the row,
 * clears the memo and returns to the fields' tab; pgcEditorChange later runs the query when the
 * history tab is active, and historyRead_ limits that to once per showRow.
 */
#include "history/history_pages.h"

#include "history/change_history.h"

namespace history {

namespace {

web::Tab& page(web::PageControl& pages, std::string caption, const char* name, const char* layout) {
    web::Tab& tab = pages.addTab();
    tab.setCaption(std::move(caption));
    tab.setName(name);
    tab.setLayout(layout);
    return tab;
}

}  // namespace

// Members are initialised in declaration order, so the tab control exists before its tabs, and the
// fields' tab is added first.
HistoryPages::HistoryPages(web::Component& form, db::Connection& connection, db::Transaction& read,
                           HistoryScope scope, std::string fieldsCaption, int top, int width,
                           int fieldsHeight)
    : pgcEditor(form.add<web::PageControl>()),
      tabFields(page(pgcEditor, std::move(fieldsCaption), "tabFields", "absolute")),
      tabHistory(page(pgcEditor, "История", "tabHistory", "fit")),
      memHistory(tabHistory.add<web::Memo>()),
      connection_(connection),
      read_(read),
      scope_(scope) {
    pgcEditor.setName("pgcEditor");
    pgcEditor.setPosition(0, top);
    pgcEditor.setWidth(width);
    pgcEditor.setHeight(fieldsHeight + kTabBarHeight);
    pgcEditor.setActiveTab(&tabFields);
    pgcEditor.onChange = [this] { pgcEditorChange(); };
    memHistory.setName("memHistory");
    memHistory.setReadOnly(true);
    memHistory.setEmptyText(kNoChanges);
}

void HistoryPages::showRow(std::optional<std::int32_t> rowId) {
    rowId_ = rowId;
    historyRead_ = false;
    memHistory.setText({});
    showFields();
}

void HistoryPages::pgcEditorChange() {
    if (pgcEditor.activeTab() != &tabHistory || historyRead_) {
        return;
    }
    // Set before both exits below, so reopening the tab reads nothing more until showRow clears
    // it.
    historyRead_ = true;
    if (!rowId_) {
        return;  // a new row has no history yet
    }
    memHistory.setText(historyText(readHistory(connection_, read_, scope_, *rowId_)));
}

}  // namespace history
