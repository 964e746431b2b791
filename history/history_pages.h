#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/connection.h"
#include "db/transaction.h"
#include "history/history_fields.h"
#include "web/controls/page_control.h"
#include "web/controls/text_inputs.h"

namespace history {

// An editor's pages below its top bar: the editor's own fields on the first tab and the
// edited row's change history on the tab "История", one change a line, newest first. The
// history is read when the user opens its tab, so opening the editor reads nothing more.
class HistoryPages {
public:
    // Builds the pages in `form` at (0, `top`), `width` wide, the fields' tab `fieldsHeight`
    // high below the tab bar. The history of `scope` is read through `connection` in `read`.
    HistoryPages(web::Component& form, db::Connection& connection, db::Transaction& read,
                 HistoryScope scope, std::string fieldsCaption, int top, int width,
                 int fieldsHeight);

    static constexpr int kTabBarHeight = 34;
    static constexpr const char* kNoChanges = "Изменений нет";

    // Shows the fields' tab; the history tab shows row `rowId` when it next opens, nothing
    // for a new row (none).
    void showRow(std::optional<std::int32_t> rowId);
    // Brings the fields' tab to the front (a check that points at a field).
    void showFields() { pgcEditor.setActiveTab(&tabFields); }

    web::PageControl& pgcEditor;
    web::Tab& tabFields;  // the editor places its fields here (absolute layout)
    web::Tab& tabHistory;
    web::Memo& memHistory;

private:
    void pgcEditorChange();

    db::Connection& connection_;
    db::Transaction& read_;
    HistoryScope scope_;
    std::optional<std::int32_t> rowId_;
    bool historyRead_ = false;
};

}  // namespace history
