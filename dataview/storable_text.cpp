/*
 * Guards a save against characters outside Win1251. A depth-first search over the form's controls
 * stops at the first offending box and hands back both the box and the character, which the
 * callout then shows to the user.
 */
#include "dataview/storable_text.h"

#include "db/win1251.h"
#include "web/controls/text_inputs.h"
#include "web/session.h"

namespace dataview {

namespace {

// The first bound text box under `root` (depth first) whose text the database cannot hold.
const web::TextEdit* firstUnstorable(const web::Component& root, std::string& character) {
    for (const auto& child : root.children()) {
        const auto* box = dynamic_cast<const web::TextEdit*>(child.get());
        // A box without a data source is not checked itself, but its children are still searched
        // below.
        if (box != nullptr && box->dataSource() != nullptr) {
            character = db::firstCharacterOutsideWin1251(box->text());
            if (!character.empty()) {
                return box;
            }
        }
        // The recursion shares one `character`, which each checked box overwrites; stopping at
        // once keeps it matched to the returned box.
        if (const auto* found = firstUnstorable(*child, character)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

bool textFitsDatabase(const web::Component& form) {
    std::string character;
    const web::TextEdit* box = firstUnstorable(form, character);
    if (box == nullptr) {
        return true;
    }
    form.session().callout(*box, "Недопустимый символ: " + character,
                           web::CalloutLook{"left", "info"});
    form.session().focus(*box);
    return false;
}

}  // namespace dataview
