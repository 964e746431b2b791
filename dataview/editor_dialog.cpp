/*
 * Runs an editor dialog from opening its queries to dropping what was not saved. A concrete editor
 * points its queries at their rows with pointAt and then calls showEditor; the button leads
 * through saveUnderMask to its save(). A successful save ends in closeSaved, which leaves the key
 * for the close handler. The edits stay in cached updates until writeChanges sends them to the
 * database, so closing the window can simply discard them.
 */
#include "dataview/editor_dialog.h"

#include "dataview/storable_text.h"
#include "db/error.h"
#include "db/query.h"
#include "web/session.h"

namespace dataview {
namespace {

constexpr const char* kFont = "Roboto Cn";

}  // namespace

EditorDialog::EditorDialog(web::Session& session, int width, int height)
    : web::Form(session),
      UniContainerPanel1(add<web::Container>("absolute")),
      UniThemeButton1(UniContainerPanel1.add<web::Button>("Сохранить")) {
    // The top bar's height is added here, so callers give only the size of the area for fields.
    setClientSize(width, height + kTopBarHeight);
    setBackground("#F6F6F6");
    setFont(kFont, 13);
    setKeyNavigation(true);
    setClosable(true);

    UniContainerPanel1.setName("UniContainerPanel1");
    UniContainerPanel1.setPosition(0, 0);
    UniContainerPanel1.setWidth(width);
    UniContainerPanel1.setHeight(kTopBarHeight);
    UniThemeButton1.setName("UniThemeButton1");
    UniThemeButton1.setPosition(8, 6);
    UniThemeButton1.setWidth(130);
    UniThemeButton1.setHeight(32);
    UniThemeButton1.setIcon("fa fa-check");
    UniThemeButton1.setTheme("success");
    UniThemeButton1.setColor("#FFFFFF");
    UniThemeButton1.onClick = [this] { saveUnderMask(); };
    setDefaultButton(UniThemeButton1);
    onShow = [this] {
        if (firstField_ != nullptr) {
            this->session().focus(*firstField_);
        }
    };
}

EditorDialog::~EditorDialog() = default;

void EditorDialog::showEditor(Closed onClose) {
    // The form can be shown repeatedly, so the key of an earlier showing is cleared first.
    savedKey_.reset();
    showModal([this, onClose = std::move(onClose)](web::ModalResult result) {
        if (result != web::ModalResult::Ok) {
            savedKey_.reset();
        }
        if (onClose) {
            onClose(savedKey_);
        }
        // The queries close only after the callback, which can therefore still read the edited
        // rows.
        closeEditedQueries();
    });
}

void EditorDialog::saveUnderMask() {
    session().withMask(kSavingMask, [this] {
        try {
            save();
        } catch (const db::Error& error) {
            // Finishing the rows may reach the database too (a new key): nothing is stored.
            if (!error.connectionLost()) {
                throw;
            }
            tellInterruptedSave(session(), db::InterruptedWrite::NotStored);
        }
    });
}

void EditorDialog::closeSaved(std::int32_t key) {
    // The key is set before closing, because the close handler passes it on.
    savedKey_ = key;
    close(web::ModalResult::Ok);
}

void EditorDialog::closeEditedQueries() {
    for (db::Query* query : edited_) {
        // Pending changes are dropped while the query is still open, and cached updates go off
        // only once it is closed.
        query->cancelUpdates();
        query->close();
        query->setCachedUpdates(false);
    }
}

web::Component& EditorDialog::caption(web::Component& parent, const std::string& text, int left,
                                      int top, bool required) {
    // The caption and its asterisk flow in one row, so the mark follows the text's width.
    auto& row = parent.add<web::Container>("columns");
    row.setPosition(left, top);
    row.add<web::Label>(text);
    if (required) {
        auto& mark = row.add<web::Label>("*");
        mark.setColor("#FF0000");
        mark.setFont(kFont, 13, true);
        mark.setMargin("0 0 0 3px");
    }
    return row;
}

void EditorDialog::pointAt(db::Query& query, const char* sql, std::optional<int> id) {
    // Caching is switched on before the query opens, so that every later post stays in memory
    // until the write.
    query.setCachedUpdates(true);
    query.setSql(sql);
    if (id) {
        query.setParameter("p_id", *id);
    }
    query.open();
}

bool EditorDialog::requiredFilled() {
    const RequiredField* blank = firstBlankField(required_);
    // Only the first blank field is pointed at, so the order given to setRequiredFields decides
    // which one the user sees.
    if (blank != nullptr) {
        call(*blank->control, blank->message);
    }
    return blank == nullptr;
}

bool EditorDialog::inputComplete() {
    // The storable text check runs only once the required fields are filled, so the user gets one
    // complaint at a time.
    return requiredFilled() && textFitsDatabase(*this);
}

void EditorDialog::call(const web::Component& target, const std::string& message) {
    session().callout(target, message, kCalloutLook);
}

void EditorDialog::finishEditing(db::Query& query) {
    if (query.state() != db::DatasetState::Edit && query.state() != db::DatasetState::Insert) {
        return;
    }
    // Posting puts the changes among the cached updates, not yet in the database. An untouched row
    // is cancelled, so it adds nothing to the write.
    if (query.modified()) {
        query.post();
    } else {
        query.cancel();
    }
}

bool EditorDialog::writeChanges(db::Transaction& write, std::initializer_list<db::Query*> datasets,
                                const std::string& duplicateMessage) {
    return writeEditorRows(session(), write, datasets, duplicateMessage);
}

}  // namespace dataview
