#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "dataview/dialog_layout.h"
#include "dataview/editor_save.h"
#include "dataview/required_fields.h"
#include "web/controls/basic.h"
#include "web/controls/form.h"
#include "web/dialogs.h"

namespace db {
class Query;
class Transaction;
}  // namespace db

namespace dataview {

// What the editor dialogs of the registers share: a fixed-size modal window over the rows of
// its queries held in cached updates, a top bar with the one button "Сохранить" (the page
// is masked while the save runs), Enter / Shift+Enter moving between fields that select
// their text on entry, the first field focused when the dialog opens, captions of required
// fields marked with a red bold asterisk, the callout `call` at the first empty required
// field, and the save through the write protocol. Closing the window without saving ends
// the dialog with Cancel.
//
// A concrete editor builds its fields with the layout helpers, names its required fields in
// checking order and implements save(): check (inputComplete), finish editing, write
// (writeChanges), close with the saved row's key (closeSaved). A connection lost anywhere in
// the save is told as not stored and keeps the input.
class EditorDialog : public web::Form {
public:
    // What the one who showed the editor hears when it closes: the saved row's key, none
    // when the dialog was closed without saving.
    using Closed = std::function<void(std::optional<std::int32_t> savedKey)>;

    // A window whose inner area is `width` × `height` pixels below the top bar.
    EditorDialog(web::Session& session, int width, int height);
    ~EditorDialog() override;

    // Shows the dialog modally. After `onClose` has run the edited queries are closed with
    // cached updates off, so whatever was not saved is gone.
    void showEditor(Closed onClose);
    // The key of the row the last showing saved; none when it closed without saving.
    std::optional<std::int32_t> savedKey() const { return savedKey_; }

    // Wait mask text while the save runs.
    static constexpr const char* kSavingMask = "подождите...";
    // Height of the top bar; fields start below it.
    static constexpr int kTopBarHeight = 44;

    // Posts the row being edited if it changed; abandons it otherwise.
    static void finishEditing(db::Query& query);

    web::Container& UniContainerPanel1;  // the top bar
    web::Button& UniThemeButton1;        // "Сохранить"

protected:
    // "Сохранить": validate and save.
    virtual void save() = 0;

    // --- layout ---------------------------------------------------------------------
    // A caption at (left, top), followed by a red bold asterisk when `required`.
    web::Component& caption(web::Component& parent, const std::string& text, int left, int top,
                            bool required = false);
    // Places an input control below its caption: named, positioned, sized, selecting its
    // text on entry.
    template <typename Control>
    Control& placed(Control& control, const char* name, int left, int top, int width,
                    int height = kFieldHeight) {
        dataview::placed(control, name, left, top, width, height);
        control.setSelectOnFocus(true);
        return control;
    }
    static constexpr int kFieldHeight = kRowHeight;

    // --- behaviour --------------------------------------------------------------------
    // Points an edited query at its rows as the list asks: cached updates on, `sql`, the
    // parameter p_id = `id` when given, open.
    static void pointAt(db::Query& query, const char* sql, std::optional<int> id);

    // The field that has the focus when the dialog opens.
    void setFirstField(const web::Component& field) { firstField_ = &field; }
    // The required fields, in the order they are checked.
    void setRequiredFields(std::vector<RequiredField> fields) { required_ = std::move(fields); }
    // Queries whose unsaved changes are dropped and which are closed after the dialog.
    void setEditedQueries(std::vector<db::Query*> queries) { edited_ = std::move(queries); }

    // Shows the callout at the first required field whose displayed text is blank; false
    // when there is one (nothing else happens then).
    bool requiredFilled();
    // The required fields are filled and every bound text can be stored; where not, the
    // user is told and false returned.
    bool inputComplete();
    // The callout `call`: an info bubble at the right of `target`.
    void call(const web::Component& target, const std::string& message);

    // Writes the pending changes of `datasets` (writeEditorRows).
    bool writeChanges(db::Transaction& write, std::initializer_list<db::Query*> datasets,
                      const std::string& duplicateMessage = {});
    // Ends the dialog with OK after row `key` was saved.
    void closeSaved(std::int32_t key);

private:
    void saveUnderMask();
    void closeEditedQueries();

    const web::Component* firstField_ = nullptr;
    std::vector<RequiredField> required_;
    std::vector<db::Query*> edited_;
    std::optional<std::int32_t> savedKey_;
};

}  // namespace dataview
