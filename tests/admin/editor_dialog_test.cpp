// The shared editor mechanics, driven through a small editor over TB_REGION.
#include "dataview/editor_dialog.h"

#include <gtest/gtest.h>

#include "dataview/query_data_source.h"
#include "host/main_module.h"
#include "tests/support/session_fixture.h"
#include "web/controls/db_controls.h"

namespace {

namespace json = boost::json;
using test_support::SessionFixture;

// The smallest editor: a region's ID and name, both required.
class SampleEditor : public dataview::EditorDialog {
public:
    // Members are built in declaration order, and each needs the one before it: the module
    // supplies the connection and read transaction for the query, the query feeds the data source,
    // and both boxes bind to that source.
    explicit SampleEditor(web::Session& session)
        : dataview::EditorDialog(session, 300, 140),
          module(host::TUniMainModule::of(*this)),
          qryedtSample(module.con(), module.trRead),
          ds(qryedtSample),
          fieldId(placed(add<web::DBNumberEdit>(ds, "ID"), "fieldId", 12, 70, 100)),
          fieldName(placed(add<web::DBEdit>(ds, "NM"), "fieldName", 12, 130, 270)) {
        caption(*this, "ИД", 12, 52, true);
        caption(*this, "НАИМЕНОВАНИЕ", 12, 112, true);
        // Selecting by ID -1 opens the query for its columns rather than for a stored region; the
        // row being edited comes from append().
        qryedtSample.setSql("select * from tb_region where ID=-1");
        // Edits stay in the query until save() has them written through trWrite, while the query
        // itself reads through trRead.
        qryedtSample.setCachedUpdates(true);
        setFirstField(fieldId);
        // The order of this list is the order of reporting: with both boxes blank, the message
        // about the ID is the one shown.
        setRequiredFields({{&fieldId, "Не заполнена ид"}, {&fieldName, "Не заполнена имя"}});
        setEditedQueries({&qryedtSample});
    }

    host::TUniMainModule& module;
    db::Query qryedtSample;
    dataview::QueryDataSource ds;
    web::DBNumberEdit& fieldId;
    web::DBEdit& fieldName;

private:
    // The steps depend on their order. A blank required field returns before the row's edit is
    // ended, and closeSaved() is reached only when writeChanges() succeeds, so a refused write
    // leaves the dialog open with its input. The key handed to the callback is the ID in the row,
    // read after the write.
    void save() override {
        if (!requiredFilled()) {
            return;
        }
        finishEditing(qryedtSample);
        if (writeChanges(module.trWrite, {&qryedtSample}, "Такой район уже есть")) {
            closeSaved(qryedtSample.field("ID").asInteger());
        }
    }
};

class EditorDialogTest : public ::testing::Test, protected SessionFixture {
protected:
    // The row is appended before the editor is shown, so that the boxes have something to edit.
    // The callback records into closed and savedKey, and neither is reset here: a test that opens
    // the editor more than once must clear what it checks.
    SampleEditor& openNew() {
        auto& editor = test.session().form<SampleEditor>();
        editor.qryedtSample.open();
        editor.qryedtSample.append();
        editor.showEditor([this](std::optional<std::int32_t> key) {
            closed = true;
            savedKey = key;
        });
        shownOps = test.send(editor, "ready");
        return editor;
    }
    json::array save(SampleEditor& editor) { return click(editor.UniThemeButton1); }
    std::size_t regionCount() { return database.select("select id from tb_region").size(); }

    json::array shownOps;
    bool closed = false;
    std::optional<std::int32_t> savedKey;  // what the editor handed to its callback
};

TEST_F(EditorDialogTest, OpensWithTheFirstFieldFocusedAndTheSaveBarOnTop) {
    auto& editor = test.session().form<SampleEditor>();
    editor.qryedtSample.open();
    editor.qryedtSample.append();
    editor.showEditor([](std::optional<std::int32_t>) {});
    // No event is sent, yet the answer carries the operations that showEditor() left waiting, the
    // focus among them.
    const auto ops = test.sendEvents(json::array{});
    EXPECT_EQ(only(ops, "focus").at("id"), json::value(editor.fieldId.id()));
    EXPECT_EQ(editor.UniThemeButton1.caption(), "Сохранить");
    EXPECT_EQ(editor.properties().at("keyNavigation"), json::value(true));
    EXPECT_EQ(editor.fieldName.properties().at("selectOnFocus"), json::value(true));
}

TEST_F(EditorDialogTest, ReportsOnlyTheFirstBlankRequiredFieldInOrder) {
    // The first two cases leave the ID null, so its message wins whether or not a name was typed.
    // The next two show that a name of blanks and tabs counts as missing, and the last that blanks
    // around a real name do not prevent the save.
    struct Case {
        json::value id;
        const char* name;
        const char* message;  // nullptr: saved
    };
    const Case cases[] = {
        {nullptr, "", "Не заполнена ид"}, {nullptr, "Новый", "Не заполнена ид"},
        {70, "", "Не заполнена имя"},     {70, "   \t ", "Не заполнена имя"},
        {70, " Новый ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(json::serialize(c.id) + " / '" + c.name + "'");
        // The callback only ever sets this flag, so it has to be cleared for each round.
        closed = false;
        auto& editor = openNew();
        input(editor.fieldId, c.id);
        inputText(editor.fieldName, c.name);
        // Counted after the typing and before the save, so that a difference can come from the
        // save alone.
        const auto before = regionCount();
        const auto ops = save(editor);
        if (c.message != nullptr) {
            const auto callout = only(ops, "callout");
            EXPECT_EQ(callout.at("message"), json::value(c.message));
            // The cast gives both branches one pointer type. The callout belongs to the ID box
            // when the ID is null and to the name box otherwise.
            const auto* target =
                c.id.is_null() ? static_cast<web::Component*>(&editor.fieldId) : &editor.fieldName;
            EXPECT_EQ(callout.at("id"), json::value(target->id()));
            EXPECT_EQ(regionCount(), before);
            EXPECT_FALSE(closed);
            // A refused save leaves the editor open, so it is closed here before the next round
            // opens it again.
            test.send(editor, "cancel");
        } else {
            EXPECT_TRUE(web::TestSession::opsOf(ops, "callout").empty());
            EXPECT_EQ(savedKey, 70);
            EXPECT_EQ(regionCount(), before + 1);
        }
    }
}

TEST_F(EditorDialogTest, SaveRunsUnderTheWaitMask) {
    auto& editor = openNew();
    input(editor.fieldId, 71);
    inputText(editor.fieldName, "Южный");
    const auto masks = web::TestSession::opsOf(save(editor), "mask");
    // One response both raises and lifts the mask. The assertion stops the test here if there are
    // fewer than two operations, before they are indexed.
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_EQ(masks[0].at("text"), json::value(dataview::EditorDialog::kSavingMask));
    EXPECT_EQ(masks[1].at("on"), json::value(false));
}

TEST_F(EditorDialogTest, DuplicateKeyAlertsAndKeepsTheInputForARetry) {
    auto& editor = openNew();
    input(editor.fieldId, 1);  // region 1 exists
    inputText(editor.fieldName, "Дубль");
    // Both fields are filled, so the required check passes and the clash comes up in
    // writeChanges(), which shows the text save() gave it and returns false.
    const auto alert = only(save(editor), "message");
    EXPECT_EQ(alert.at("title"), json::value("Проверте"));
    EXPECT_EQ(alert.at("message"), json::value("Такой район уже есть"));
    EXPECT_EQ(alert.at("icon"), json::value("fa fa-bug"));
    EXPECT_FALSE(closed);
    EXPECT_EQ(editor.fieldName.displayText(), "Дубль");

    // Only the ID is typed again; the name stored under 72 must be the one entered before the
    // refusal.
    input(editor.fieldId, 72);
    save(editor);
    EXPECT_TRUE(savedKey);
    EXPECT_EQ(database.select("select NM from tb_region where id = 72").at(0).at("NM").toString(),
              "Дубль");
}

// Boxes take only what their columns hold: a number beyond the column's range is refused at
// the box, which keeps its value, and the text box is as long as its column.
TEST_F(EditorDialogTest, BoxesTakeTheRangeAndLengthOfTheirColumns) {
    auto& editor = openNew();
    input(editor.fieldId, 75);
    // The value is above 2147483647, the largest signed 32-bit integer, so the 75 typed before it
    // has to survive.
    const auto refused = only(input(editor.fieldId, 99999999999LL), "callout");
    EXPECT_EQ(refused.at("message"), json::value("Введите число от -2147483648 до 2147483647"));
    EXPECT_EQ(editor.fieldId.value(), json::value(75));
    EXPECT_EQ(editor.fieldName.properties().at("maxLength"), json::value(100));
    inputText(editor.fieldName, "Район");
    save(editor);
    EXPECT_TRUE(savedKey);
}

TEST_F(EditorDialogTest, ClosingWithoutSavingWritesNothingAndClosesTheQueries) {
    auto& editor = openNew();
    input(editor.fieldId, 74);
    inputText(editor.fieldName, "Черновик");
    auto& query = editor.qryedtSample;
    bool queryOpenInCallback = false;
    // Shows the editor again with a callback that also notes whether the query is open while it
    // runs, so code in a callback can still read the edited row.
    editor.showEditor([&](std::optional<std::int32_t> key) {
        closed = true;
        savedKey = key;
        queryOpenInCallback = query.active();
    });
    test.send(editor, "cancel");
    EXPECT_TRUE(closed);
    EXPECT_FALSE(savedKey) << "nothing saved, no key";
    EXPECT_TRUE(queryOpenInCallback);
    EXPECT_TRUE(database.select("select id from tb_region where id = 74").empty());
}

}  // namespace
