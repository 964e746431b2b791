#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "dataview/editor_dialog.h"
#include "tests/support/session_fixture.h"

namespace admin_test {

// A signed-in session that opens the registers' editors as their lists do.
class EditorFixture : protected test_support::SessionFixture {
protected:
    // Prepares the session's editor of class Editor as its list does and shows it.
    template <typename Editor>
    Editor& open(std::optional<int> id = std::nullopt) {
        savedKey.reset();
        auto& editor = test.session().form<Editor>();
        if (id) {
            editor.prepare(*id);
        } else {
            editor.prepareNew();
        }
        editor.showEditor([this](std::optional<std::int32_t> key) { savedKey = key; });
        opened = test.send(editor, "ready");
        return editor;
    }
    boost::json::array save(dataview::EditorDialog& editor) {
        return click(editor.UniThemeButton1);
    }

    // Fills the required fields one after another: before each is filled, saving reports
    // exactly that field; with all filled the save goes through.
    struct Required {
        const web::InputControl& control;
        boost::json::value value;
        const char* message;
    };
    void expectCalloutOrder(dataview::EditorDialog& editor, const std::vector<Required>& fields);

    // Makes the database refuse every row written to `table` until allowWrites().
    void refuseWrites(const char* table);
    void allowWrites();
    static constexpr const char* kRefusal = "refused by the test";

    std::optional<std::int32_t> savedKey;  // what the editor handed its list when it closed
    boost::json::array opened;             // what the browser received when the editor opened
};

}  // namespace admin_test
