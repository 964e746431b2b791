// The five reference registers, one table of cases driven through the same checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "admin/u_driverlist.h"
#include "admin/u_items.h"
#include "admin/u_regions.h"
#include "admin/u_rolelist.h"
#include "admin/u_userslist.h"
#include "tests/support/session_fixture.h"

namespace {

namespace json = boost::json;
using Ids = std::vector<std::int64_t>;

struct Search {
    const char* text;
    Ids ids;  // in the order shown; sorted when the register keeps the database's order
};

struct Register {
    // Ends the names of the tests made from this case, so it has to be unique and hold just
    // letters, digits and underscores.
    const char* name;
    std::function<dataview::ReferenceListFrame&(web::Form&)> open;
    // Adds a row (:id, :nm) the way the register's table needs it.
    const char* insertSql;
    Ids fullList;  // the fixture plus rows 50 "Тест ab" and 51 "Тёстab"
    std::vector<Search> searches;
    bool searchSorted;  // only the regions search orders its result
};

// The return type has to be written out: deduced from add it would be Frame by value, and the
// tests would not get the frame the host was given.
template <typename Frame>
std::function<dataview::ReferenceListFrame&(web::Form&)> opener() {
    return [](web::Form& host) -> dataview::ReferenceListFrame& { return host.add<Frame>(); };
}

// Searches every register answers alike on rows 50 and 51 ("е" and "ё" are one letter to a
// search, in the text and in the rows, in either case).
std::vector<Search> commonSearches(std::vector<Search> own) {
    // The space in " ab" counts, so it finds "Тест ab" and not "Тёстab". "_" stands for one
    // character and "%" for a run that may be empty: "тест_ab" needs something between its two
    // parts and gets row 50, while "т%ab" gets both rows. The fixture's own rows must not match
    // these texts, or the shared answers would no longer hold.
    std::vector<Search> searches{{" ab", {50}},      {"AB", {50, 51}},   {"тест_ab", {50}},
                                 {"т%ab", {50, 51}}, {"нет такого", {}}, {"тёст", {50, 51}},
                                 {"ТЕСТAB", {51}},   {"тест 😀", {}}};
    searches.insert(searches.end(), own.begin(), own.end());
    return searches;
}

// An insert has to take both :id and :nm, since addRow binds the two. In regions, row 3 answers to
// "неактив" and to "Активный" alike, because a search takes a part of the text in either case and
// "неактивный" contains "активный".
const Register kRegisters[] = {
    {"users",
     opener<Tframe_users>(),
     "insert into TB_USERS (ID, NM, LOGIN, ROLE_ID, STSCD, CRUSRID, CRTIME) "
     "values (:id, :nm, 'u' || :id, 1, 1, 1, current_timestamp)",
     {1, 50, 51},
     commonSearches({{"админ", {1}}}),
     false},
    {"roles",
     opener<Tframe_rolelist>(),
     "insert into TBL_ROLE (ID, ROLENAME, USER_ID, REC_DATETIME, A_STATUS, ROOT) "
     "values (:id, :nm, 1, current_timestamp, 1, 0)",
     {1, 2, 3, 50, 51},
     commonSearches({{"отключены", {2}}}),
     false},
    {"drivers",
     opener<Tframe_drivers>(),
     "insert into TB_DRIVER (ID, NM, CRUSRID, CRTIME, STSCD) "
     "values (:id, :nm, 1, current_timestamp, 1)",
     {1, 2, 50, 51},
     commonSearches({{"заречный", {1}}, {"СИДОРОВ", {2}}}),
     false},
    {"regions",
     opener<Tframe_regions>(),
     "insert into TB_REGION (ID, NM, CRUSRID, EDTIME, STSCD) "
     "values (:id, :nm, 1, current_timestamp, 1)",
     {1, 2, 3, 50, 51},
     commonSearches({{"неактив", {3}}, {"Активный", {1, 2, 3, 50, 51}}}),
     true},
    {"goods",
     opener<Tframe_items>(),
     "insert into TB_GOODS (ID, NM, CRUSRID, CRTIME, STSCD) "
     "values (:id, :nm, 1, current_timestamp, 1)",
     {1, 50, 51},
     commonSearches({{"вода", {1}}}),
     false},
};

class ReferenceLists : public ::testing::TestWithParam<Register>,
                       protected test_support::SessionFixture {
protected:
    void SetUp() override {
        // The rows go in before the frame opens, because the list is read on opening and fullList
        // already counts them.
        addRow(50, "Тест ab");
        addRow(51, "Тёстab");
        host_ = &host();
        frame_ = &GetParam().open(*host_);
        // The page learns of the frame before the user can act on it.
        test.sendEvents(json::array{json::object{
            {"target", "session"}, {"name", "heartbeat"}, {"params", json::object{}}}});
    }

    // Writes straight to the database, so an open list doesn't show the row until it reads again.
    void addRow(int id, const char* name) {
        database.execute(GetParam().insertSql, {{"id", id}, {"nm", name}});
    }
    dataview::ReferenceListFrame& frame() { return *frame_; }
    db::Query& list() { return frame_->list(); }

    // Reads by row number and leaves the cursor where it is; the cancel test calls this between
    // two looks at cursorId.
    Ids ids(bool sorted = false) {
        Ids result;
        for (std::size_t row = 0; row < list().recordCount(); ++row) {
            result.push_back(list().value(row, list().field("ID").index()).toInt64());
        }
        if (sorted) {
            std::sort(result.begin(), result.end());
        }
        return result;
    }
    std::int64_t cursorId() { return list().field("ID").asInteger(); }

    void search(const std::string& text) { test.type(test.byName("undtSearch"), text); }
    void refresh() {
        auto* users = test.session().findByName("UniThemeButton2");
        click(users != nullptr ? *users : test.byName("btnRoleRefresh"));
    }
    // The editor closed: what its completion callback does with the key the editor hands it.
    void editorClosedWith(std::optional<std::int32_t> savedKey) { frame().editorClosed(savedKey); }

    web::Form* host_ = nullptr;
    dataview::ReferenceListFrame* frame_ = nullptr;
};

TEST_P(ReferenceLists, OpenWithTheWholeListAndSearchByEveryListedColumn) {
    EXPECT_EQ(ids(), GetParam().fullList);
    // One search follows another without clearing: " ab" leaves row 50, and "AB" after it must
    // bring 51 back, so a search has to start from the whole register and not from the rows on
    // show.
    for (const auto& [text, expected] : GetParam().searches) {
        SCOPED_TRACE(std::string("search '") + text + "'");
        search(text);
        // Regions is held to its order; the others are sorted first, because the database may
        // return their hits in any order.
        EXPECT_EQ(ids(!GetParam().searchSorted), expected);
    }
    // Spaces alone mean no search, though a space in front of a word counts.
    for (const char* blank : {"", "   "}) {
        search(blank);
        EXPECT_EQ(ids(), GetParam().fullList) << "blank search '" << blank << "'";
    }
}

TEST_P(ReferenceLists, RefreshReadsAgainUnderTheSearchInForce) {
    search(" ab");
    addRow(52, "Новый ab");
    addRow(53, "Новыйab");
    refresh();
    // Row 52 has a space before "ab" and row 53 doesn't, so the filter must survive the refresh to
    // leave 53 out. The inner parentheses keep the comma in the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(ids(true), (Ids{50, 52}));
}

TEST_P(ReferenceLists, OkReadsAgainAndMovesToTheSavedRowWhenShown) {
    // Starts on the first row, so that standing on 60 afterwards takes both a new read and a move.
    list().moveTo(0);
    addRow(60, "Поздний");
    editorClosedWith(60);
    EXPECT_EQ(cursorId(), 60);

    search(" ab");
    // This name has no " ab", so the saved row is absent from the filtered list and the cursor
    // ends on the one row left.
    addRow(61, "Иной");
    editorClosedWith(61);
    EXPECT_EQ(ids(), (Ids{50}));
    EXPECT_EQ(cursorId(), 50);
}

TEST_P(ReferenceLists, CancelLeavesTheListAndCursorAlone) {
    // The second row, so that a cursor thrown back to the first would be noticed.
    list().moveTo(1);
    const auto before = cursorId();
    addRow(62, "Отменённый");
    editorClosedWith(std::nullopt);
    EXPECT_EQ(ids(), GetParam().fullList);
    EXPECT_EQ(cursorId(), before);
}

TEST_P(ReferenceLists, EditOnAnEmptyListOpensNothing) {
    search("нет такого");
    ASSERT_TRUE(list().isEmpty());
    const auto ops = test.send(frame().grid(), "action", {{"button", 1}, {"row", 0}});
    for (const auto& created : web::TestSession::opsOf(ops, "create")) {
        EXPECT_NE(created.at("type"), json::value("form")) << json::serialize(created);
    }
}

TEST_P(ReferenceLists, RowsShowTheRegisterPictureAndAnEditAction) {
    const auto& grid = frame().grid();
    ASSERT_TRUE(grid.onPictureUrl);
    EXPECT_FALSE(grid.onPictureUrl(grid.column(0), 0).empty());
    EXPECT_TRUE(grid.onPictureUrl(grid.column(1), 0).empty());
    std::size_t sortable = 0;
    bool editAction = false;
    for (std::size_t i = 0; i < grid.columnCount(); ++i) {
        sortable += grid.column(i).sortable ? 1 : 0;
        for (const auto& action : grid.column(i).actions) {
            editAction = editAction || (action.id == 1 && action.hint == "Редактировать");
        }
    }
    EXPECT_EQ(sortable, 1u);
    EXPECT_TRUE(grid.column(1).sortable);
    EXPECT_TRUE(editAction);
}

INSTANTIATE_TEST_SUITE_P(Registers, ReferenceLists, ::testing::ValuesIn(kRegisters),
                         [](const auto& param) { return std::string(param.param.name); });

// The users register lifts the hold failed sign-ins put on the selected user's login.
TEST(UsersRegister, LiftsTheSignInHoldOfTheSelectedLogin) {
    // Built by hand, as this is a plain TEST. Without the rows SetUp adds, the list holds the
    // fixture's one user, which is the row selected.
    test_support::SessionFixture fixture;
    fixture.host().add<Tframe_users>();
    fixture.test.sendEvents(json::array{
        json::object{{"target", "session"}, {"name", "heartbeat"}, {"params", json::object{}}}});
    for (int i = 0; i < 8; ++i) {
        fixture.signIns.failed("admin", "10.0.0.1");
    }
    // The hold has to be there first, or the zero checked below would prove nothing.
    ASSERT_GT(fixture.signIns.waitFor("admin", "10.0.0.1").count(), 0);
    const auto ops = fixture.click(fixture.test.byName("btnLiftSignInHold"));
    EXPECT_EQ(fixture.signIns.waitFor("admin", "10.0.0.1").count(), 0);
    EXPECT_EQ(test_support::SessionFixture::only(ops, "toast").at("message"),
              "Блокировка входа снята: admin");
}

}  // namespace
