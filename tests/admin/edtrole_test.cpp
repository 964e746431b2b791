// The roles editor: module rights per role, role 1 locked, and what the menu then offers.
#include <gtest/gtest.h>

#include "admin/u_edtrole.h"
#include "host/main_module.h"
#include "tests/admin/editor_fixture.h"

namespace {

namespace json = boost::json;

class EdtRoleTest : public ::testing::Test, protected admin_test::EditorFixture {
protected:
    // Column 0 holds the tick box. Rows count from 0 while the module IDs start at 1, so row 3 of
    // a new role is module 4.
    json::array tick(TfrmedtRole& editor, std::size_t row, bool checked) {
        return test.send(
            editor.grid, "check",
            json::object{{"column", 0}, {"row", static_cast<int>(row)}, {"checked", checked}});
    }
    // The stored rights of a role as "module id: right", by module id.
    std::vector<std::string> rightsOf(int role) {
        // FRAME_ID sorts as a number, so module 10 comes after module 9 in the result.
        std::vector<std::string> rights;
        for (const auto& row : database.select(
                 "select FRAME_ID, ACCESS_RIGHT from TBL_ROLE_MODULES where ROLE_ID = :r "
                 "order by FRAME_ID",
                 {{"r", role}})) {
            rights.push_back(row.at("FRAME_ID").toString() + ": " +
                             (row.at("ACCESS_RIGHT").toBool() ? "yes" : "no"));
        }
        return rights;
    }
    // The menu entries a user of `role` gets after signing in.
    std::vector<std::string> menuOf(int role) {
        std::vector<std::string> names;
        // Uses the query the host module offers for a role and not the rights table, so refused
        // rights and inactive roles drop out just as they do for a signed-in user. The loop moves
        // that query's own cursor to its end.
        auto& modules = module().openRoleModules(role);
        for (modules.first(); !modules.eof(); modules.next()) {
            names.push_back(modules.field("MENU_NAME").asString());
        }
        return names;
    }
};

TEST_F(EdtRoleTest, NewRoleListsEveryModuleUntickedAndSavesTheTickedOnes) {
    auto& editor = open<TfrmedtRole>();
    const auto id = editor.qryedtRole.field("ID").asInteger();
    // The new role has no stored rights yet, but the list already has a row for each of the ten
    // modules, so that each can be ticked.
    ASSERT_EQ(editor.qryRoleList.recordCount(), 10u);
    EXPECT_EQ(editor.qryRoleList.field("ROLE_NAME").asString(), "Главная");
    EXPECT_FALSE(editor.grid.readOnly());
    EXPECT_EQ(editor.grid.column(1).title, "Модуль");

    inputText(editor.undbdtROLENAME, "Диспетчеры");
    tick(editor, 3, true);  // "Заказы"
    tick(editor, 4, true);  // "Клиенты", ticked and cleared again
    tick(editor, 4, false);
    EXPECT_TRUE(rightsOf(id).empty()) << "nothing is written before the save";
    // The ticks are already in the rows the grid sends to the browser, although the table is still
    // empty: until the save they live in the editor's query.
    const auto& rows = editor.grid.properties().at("page").at("rows").as_array();
    EXPECT_EQ(rows.at(3).at("c0"), json::value(true));
    EXPECT_EQ(rows.at(4).at("c0"), json::value(false));
    save(editor);

    ASSERT_TRUE(savedKey);
    EXPECT_EQ(savedKey.value(), id);
    // The save writes a row for each module, refused ones included. Row 3 becomes "4: yes", while
    // row 4, ticked and then cleared, becomes "5: no" and is not left out.
    EXPECT_EQ(rightsOf(id),
              (std::vector<std::string>{"1: no", "2: no", "3: no", "4: yes", "5: no", "6: no",
                                        "7: no", "8: no", "9: no", "10: no"}));
    const auto role = database.select("select * from TBL_ROLE where ID = :id", {{"id", id}}).at(0);
    EXPECT_EQ(role.at("ROLENAME").toString(), "Диспетчеры");
    EXPECT_EQ(role.at("A_STATUS").toInt64(), 1);
    EXPECT_EQ(role.at("ROOT").toInt64(), 0);
    EXPECT_EQ(role.at("USER_ID").toInt64(), 1);
    // Ten rights are stored, but the menu shows just the one that was granted.
    EXPECT_EQ(menuOf(id), (std::vector<std::string>{"Заказы"}));
}

TEST_F(EdtRoleTest, NameOfBlanksOrOfCharactersTheDatabaseCannotHoldIsRefused) {
    auto& editor = open<TfrmedtRole>();
    // Both names are typed into the same open editor. That works because a refused save does not
    // close it, and the second name replaces the first.
    for (const auto& [name, message] : std::vector<std::pair<std::string, std::string>>{
             {"   ", "Не заполнена тип пользователя"},
             {"Диспетчеры 🚚", "Недопустимый символ: 🚚"}}) {
        inputText(editor.undbdtROLENAME, name);
        const auto callout = only(save(editor), "callout");
        EXPECT_EQ(callout.at("message"), json::value(message));
        EXPECT_EQ(callout.at("id"), json::value(editor.undbdtROLENAME.id()));
        EXPECT_FALSE(savedKey);
    }
    EXPECT_EQ(editor.qryRoleList.recordCount(), 10u) << "the input is kept";
}

TEST_F(EdtRoleTest, RoleOneIsShownButNothingOfItIsWritten) {
    // Taken before the editor opens, so that the comparison at the end covers opening, the events
    // and the save.
    const auto before = rightsOf(1);
    auto& editor = open<TfrmedtRole>(1);
    EXPECT_EQ(editor.qryRoleList.recordCount(), 10u);
    EXPECT_TRUE(editor.grid.readOnly());
    EXPECT_TRUE(editor.undbdtROLENAME.readOnly());
    EXPECT_FALSE(editor.undbdtROLENAME.enabled());
    EXPECT_TRUE(editor.undbchckbxSTSCD.readOnly());
    EXPECT_FALSE(editor.undbchckbxSTSCD.enabled());

    // What a browser might send anyway changes nothing.
    tick(editor, 0, false);
    inputText(editor.undbdtROLENAME, "Взлом");
    input(editor.undbchckbxSTSCD, false);
    // Looked up in the query, so the tick was turned away when it arrived and not merely left out
    // by the save.
    EXPECT_TRUE(editor.qryRoleList.field("ACCESS_RIGHT").asBoolean());
    // Saving a locked role is no error: the editor closes and reports key 1, while the stored
    // rights, name and status stay as they were.
    save(editor);

    EXPECT_TRUE(savedKey);
    EXPECT_EQ(savedKey.value(), 1);
    EXPECT_EQ(rightsOf(1), before);
    const auto role = database.select("select ROLENAME, A_STATUS from TBL_ROLE where ID = 1").at(0);
    EXPECT_EQ(role.at("ROLENAME").toString(), "Администратор");
    EXPECT_EQ(role.at("A_STATUS").toInt64(), 1);
}

TEST_F(EdtRoleTest, InactiveRoleKeepsItsRightsButOpensNothing) {
    // The starting point for role 3: modules 4 and 5 are granted and module 9 is refused, which
    // gives two menu entries.
    ASSERT_EQ(menuOf(3), (std::vector<std::string>{"Заказы", "Клиенты"}));
    auto& editor = open<TfrmedtRole>(3);
    EXPECT_FALSE(editor.grid.readOnly());
    input(editor.undbchckbxSTSCD, false);
    save(editor);
    ASSERT_TRUE(savedKey);
    // The status and the rights are separate. Switching the role off leaves its three rows as they
    // were, and the menu is empty because of the status alone, so switching it on again needs no
    // new ticks.
    EXPECT_EQ(rightsOf(3), (std::vector<std::string>{"4: yes", "5: yes", "9: no"}));
    EXPECT_TRUE(menuOf(3).empty());

    auto& again = open<TfrmedtRole>(3);
    input(again.undbchckbxSTSCD, true);
    // The grid's event names a row, not a module, so the row of module 9 is looked up first. The
    // result is empty when there is no such row, hence the assertion before it is used.
    const auto reports = again.qryRoleList.findRow("FRAME_ID", 9);
    ASSERT_TRUE(reports);
    tick(again, *reports, true);  // the refused right on reports, granted now
    save(again);
    EXPECT_EQ(menuOf(3), (std::vector<std::string>{"Заказы", "Клиенты", "Отчеты"}));
}

TEST_F(EdtRoleTest, RefusedSaveKeepsTheInputForARetry) {
    // Only the rights table refuses rows. The later check that TBL_ROLE has no new row therefore
    // shows that a role and its rights are stored together or not at all.
    refuseWrites("TBL_ROLE_MODULES");
    auto& editor = open<TfrmedtRole>();
    const auto id = editor.qryedtRole.field("ID").asInteger();
    inputText(editor.undbdtROLENAME, "Диспетчеры");
    tick(editor, 3, true);
    const auto error = only(save(editor), "error");
    // The message is searched for the text and not compared with it, as it may hold more than the
    // words of the exception.
    EXPECT_NE(std::string(error.at("message").as_string()).find(kRefusal), std::string::npos)
        << json::serialize(error);
    EXPECT_FALSE(savedKey);
    EXPECT_EQ(editor.undbdtROLENAME.text(), "Диспетчеры");
    EXPECT_TRUE(database.select("select ID from TBL_ROLE where ID = :id", {{"id", id}}).empty());
    EXPECT_TRUE(rightsOf(id).empty());

    allowWrites();
    // Nothing is typed or ticked again. The failed save must have left the changes pending, or
    // this one would have no rights to write.
    save(editor);
    ASSERT_TRUE(savedKey);
    EXPECT_FALSE(rightsOf(id).empty());
    EXPECT_EQ(database.select("select ROLENAME from TBL_ROLE where ID = :id", {{"id", id}})
                  .at(0)
                  .at("ROLENAME")
                  .toString(),
              "Диспетчеры");
}

}  // namespace
