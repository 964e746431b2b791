/*
 * Helpers for testing editors: one walks the required fields up to a successful save, the others
 * turn the database's refusal of writes on and off. The switch is a row in TEST_REFUSE that a
 * trigger looks for, so refuseWrites() must run before allowWrites().
 */
#include "tests/admin/editor_fixture.h"

#include <fmt/format.h>

namespace admin_test {

namespace json = boost::json;

void EditorFixture::expectCalloutOrder(dataview::EditorDialog& editor,
                                       const std::vector<Required>& fields) {
    for (const auto& field : fields) {
        SCOPED_TRACE(field.message);
        // A number box is blank when empty; a text box also when it holds only blanks.
        input(field.control, field.value.is_number() ? json::value(nullptr) : json::value("   "));
        const auto callout = only(save(editor), "callout");
        EXPECT_EQ(callout.at("message"), json::value(field.message));
        EXPECT_EQ(callout.at("id"), json::value(field.control.id()));
        EXPECT_FALSE(savedKey);
        // Filled only after its callout was checked, so the next round reports the next field.
        input(field.control, field.value);
    }
    save(editor);
    EXPECT_TRUE(savedKey);
}

// The names created here are fixed, so a second call on the same database fails.
void EditorFixture::refuseWrites(const char* table) {
    database.execute(fmt::format("create exception E_TEST_REFUSED '{}'", kRefusal));
    database.execute("create table TEST_REFUSE (X integer)");
    database.execute("insert into TEST_REFUSE values (1)");
    database.execute(
        fmt::format("create trigger T_TEST_REFUSE for {} before insert or update as begin "
                    "if (exists(select 1 from TEST_REFUSE)) then exception E_TEST_REFUSED; end",
                    table));
}

void EditorFixture::allowWrites() {
    // The trigger stays, but finds no row and lets writes pass.
    database.execute("delete from TEST_REFUSE");
}

}  // namespace admin_test
