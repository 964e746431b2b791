// The drivers, regions and goods editors driven through the session's event path.
#include <gtest/gtest.h>

#include <optional>

#include "admin/u_edtdriver.h"
#include "admin/u_edtitem.h"
#include "admin/u_edtregion.h"
#include "tests/admin/editor_fixture.h"

namespace {

namespace json = boost::json;

// The tests rely on the starting data: driver 1 serves regions 1 and 2, driver 2 serves region 3,
// and client 2 lives in region 2.
class EditorsTest : public ::testing::Test, protected admin_test::EditorFixture {
protected:
    // Reads the table and not an editor's query, so it shows what was stored. Sorting by region
    // lets the result be compared with a literal list.
    std::vector<std::int64_t> regionsOf(int driver) {
        std::vector<std::int64_t> ids;
        for (const auto& row :
             database.select("select IDREGION from TB_DRIVERSTR where IDDRIVER = :d order by 1",
                             {{"d", driver}})) {
            ids.push_back(row.at("IDREGION").toInt64());
        }
        return ids;
    }
    // A new driver with his card filled in, and a free region 4 "Южный" to attach.
    TfrmedtDriver& openNewDriver() {
        // Inserted before the editor opens, so that the region exists whenever the editor reads
        // its regions. The ID is fixed, so a test can call this once.
        database.execute("insert into TB_REGION (ID, NM, STSCD) values (4, 'Южный', 1)");
        auto& editor = open<TfrmedtDriver>();
        inputText(editor.undbdtNM, "Кузьмин Пётр");
        inputText(editor.undbdtCARNUM, "А001АА 77");
        inputText(editor.undbdtPHONE, "+7 900 000-00-00");
        return editor;
    }
    // The plus button provides the assignment row and the choice then fills in its region, so the
    // click has to come first.
    void pickRegion(TfrmedtDriver& editor, int region) {
        click(editor.UniFSButton1);
        input(editor.cbbRegion, region);
    }

    // While it lives, the next save loses the session's attachment once `lastWritten` (the
    // last query the save writes) has written its rows: just before the commit.
    class CommitCut {
    public:
        // The observer reacts to row changes while trWrite is active, so changes made by opening
        // or editing the query do not cut the connection. It holds references to the test and to
        // this object, which is why the destructor removes it and why the query must outlive the
        // guard.
        CommitCut(EditorsTest& test, db::Query& lastWritten) : query_(lastWritten) {
            id_ = query_.addObserver([&test, this](db::DataChange change) {
                if (change == db::DataChange::Rows && test.module().trWrite.active() && !done) {
                    // Set before the connection is cut, so that another row change cannot cut it a
                    // second time.
                    done = true;
                    test.database.killAttachment(test.module().con());
                }
            });
        }
        ~CommitCut() { query_.removeObserver(id_); }
        // A copy would remove the same observer twice, and the observer knows the address of the
        // first object only.
        CommitCut(const CommitCut&) = delete;
        CommitCut& operator=(const CommitCut&) = delete;
        bool done = false;

    private:
        db::Query& query_;
        int id_ = 0;
    };
    static constexpr const char* kNotStored =
        "Связь с базой данных прервалась: изменения не сохранены. Повторите сохранение.";
};

TEST_F(EditorsTest, EachEditorReportsItsRequiredFieldsInOrder) {
    {
        auto& driver = open<TfrmedtDriver>();
        // The walk ends in a successful save, so each block leaves a row behind. The next open()
        // clears savedKey, which keeps one editor's key from passing for another's.
        expectCalloutOrder(
            driver,
            {{driver.undbdtNM, "Кузьмин Пётр", "Не заполнена Ф.И.О водителя"},
             {driver.undbdtCARNUM, "А001АА 77", "Не заполнена ГОС. НОМЕР АВТО"},
             {driver.undbdtPHONE, "+7 900 000-00-00", "Не заполнена телефон контакты водителя"}});
    }
    {
        auto& region = open<TfrmedtRegion>();
        expectCalloutOrder(region,
                           {{region.undbdtID, 40, "Не заполнена ид района"},
                            {region.undbdtNAME, "Южный", "Не заполнена наименование района"}});
    }
    {
        auto& good = open<Tfrmedtitem>();
        expectCalloutOrder(good, {{good.undbdtnm, "Вода 5 л", "Не заполнена название"}});
    }
}

// Text pasted from a messenger: the callout names the character, nothing is written.
TEST_F(EditorsTest, EachEditorRefusesCharactersTheDatabaseCannotHold) {
    {
        auto& driver = openNewDriver();
        // The rest of the card is valid, so the emoji is the one thing the save can object to.
        inputText(driver.undbdtNM, "Кузьмин Пётр 🚚");
        EXPECT_EQ(only(save(driver), "callout").at("message"),
                  json::value("Недопустимый символ: 🚚"));
    }
    {
        auto& region = open<TfrmedtRegion>();
        input(region.undbdtID, 40);
        inputText(region.undbdtNAME, "Южный 🌅");
        EXPECT_EQ(only(save(region), "callout").at("message"),
                  json::value("Недопустимый символ: 🌅"));
    }
    {
        auto& good = open<Tfrmedtitem>();
        inputText(good.undbdtnm, "Вода 💧");
        EXPECT_EQ(only(save(good), "callout").at("message"), json::value("Недопустимый символ: 💧"));
    }
    // Each open() clears savedKey, so this speaks for the goods editor; the region is looked up in
    // its table below.
    EXPECT_FALSE(savedKey);
    EXPECT_EQ(
        database.select("select count(*) N from TB_REGION where ID = 40").at(0).at("N").toInt64(),
        0);
}

TEST_F(EditorsTest, DriverWithARegionOfAnotherDriverIsRefusedUntilTheRowIsRemoved) {
    auto& editor = openNewDriver();
    // A new driver has his ID before the first save, which lets the test look for him in the table
    // after a save that failed.
    const auto id = editor.qryedtDriver.field("ID").asInteger();
    pickRegion(editor, 4);
    pickRegion(editor, 3);  // driver 2 serves it

    const auto alert = only(save(editor), "message");
    EXPECT_EQ(alert.at("title"), json::value("Проверте"));
    EXPECT_EQ(alert.at("message"), json::value(TfrmedtDriver::kDuplicateRegion));
    EXPECT_FALSE(savedKey);
    // The driver's own row is missing too: one refused region holds back the whole save, not just
    // that assignment.
    EXPECT_TRUE(database.select("select ID from TB_DRIVER where ID = :id", {{"id", id}}).empty());

    // Removes the current row, which is region 3 because it was picked last. Region 4 stays, and
    // the same dialog can now be saved.
    click(editor.UniFSButton2);
    save(editor);
    EXPECT_TRUE(savedKey);
    EXPECT_EQ(savedKey.value(), id);
    EXPECT_EQ(regionsOf(id), (std::vector<std::int64_t>{4}));
    EXPECT_EQ(regionsOf(2), (std::vector<std::int64_t>{3}));
    const auto stored = database.select("select * from TB_DRIVER where ID = :id", {{"id", id}});
    // The test set none of these columns: the creating user, the status and the creation time are
    // filled in on the way to the table.
    EXPECT_EQ(stored.at(0).at("CRUSRID").toInt64(), 1);
    EXPECT_EQ(stored.at(0).at("STSCD").toInt64(), 1);
    EXPECT_FALSE(stored.at(0).at("CRTIME").isNull());
}

// The connection breaks while a new driver's save commits: the operator is told the driver
// is not stored, the card and its region stay, and saving again stores him once.
TEST_F(EditorsTest, ADriverSaveCutOffAtTheCommitIsNotStoredAndCanBeSavedAgain) {
    auto& editor = openNewDriver();
    const auto id = editor.qryedtDriver.field("ID").asInteger();
    pickRegion(editor, 4);
    {
        // The guard watches the assignments because they are written after the driver. Watching
        // the driver's query would cut the connection before the assignments were sent, not just
        // before the commit.
        CommitCut cut(*this, editor.qryRegionList);
        EXPECT_EQ(only(save(editor), "message").at("message"), json::value(kNotStored));
        // Without this check the test could pass on to the retry although the connection had not
        // been cut.
        ASSERT_TRUE(cut.done);
    }
    EXPECT_FALSE(savedKey);
    EXPECT_TRUE(database.select("select ID from TB_DRIVER where ID = :id", {{"id", id}}).empty());

    // The guard is gone, so this save can commit. It must use the ID given at the start: one
    // driver row and one assignment, with nothing left over from the first try.
    save(editor);
    EXPECT_TRUE(savedKey);
    EXPECT_EQ(database.select("select ID from TB_DRIVER where ID = :id", {{"id", id}}).size(), 1U);
    EXPECT_EQ(regionsOf(id), (std::vector<std::int64_t>{4}));
}

// After a cut-off commit the input stays: "save again" must have something to save.
TEST_F(EditorsTest, ARegionSaveCutOffAtTheCommitKeepsTheInput) {
    auto& editor = open<TfrmedtRegion>();
    input(editor.undbdtID, 40);
    inputText(editor.undbdtNAME, "Южный");
    {
        // A region save is watched through its single query, so its row change is the last one
        // before the commit.
        CommitCut cut(*this, editor.qryedtRegion);
        EXPECT_EQ(only(save(editor), "message").at("message"), json::value(kNotStored));
    }
    // Checked in the query behind the box, since that is what the second save will write.
    EXPECT_EQ(editor.qryedtRegion.field("NM").asString(), "Южный");
    save(editor);
    EXPECT_TRUE(savedKey);
    EXPECT_EQ(database.select("select NM from TB_REGION where ID = 40").at(0).at("NM").toString(),
              "Южный");
}

// An edit has no new key to look for: its own edit time tells whether the cut-off commit
// stored it, so the operator is told "not stored" rather than "unknown".
TEST_F(EditorsTest, AnEditCutOffAtTheCommitIsReadBackByItsEditTime) {
    database.execute("insert into TB_GOODS (ID, NM, STSCD) values (50, 'Вода 19 л', 1)");
    // Opening by ID leads through prepare(), so the save updates row 50, which is in the table
    // whether or not the edit was stored.
    auto& editor = open<Tfrmedtitem>(50);
    inputText(editor.undbdtnm, "Вода 18,9 л");
    {
        CommitCut cut(*this, editor.qryedtItems);
        EXPECT_EQ(only(save(editor), "message").at("message"), json::value(kNotStored));
        ASSERT_TRUE(cut.done);
    }
    save(editor);
    EXPECT_EQ(savedKey, 50);
    EXPECT_EQ(database.select("select NM from TB_GOODS where ID = 50").at(0).at("NM").toString(),
              "Вода 18,9 л");
}

TEST_F(EditorsTest, AssignmentRowsLeftWithoutARegionAreNeverWritten) {
    auto& editor = openNewDriver();
    const auto id = editor.qryedtDriver.field("ID").asInteger();
    click(editor.UniFSButton1);
    pickRegion(editor, 4);
    click(editor.UniFSButton1);
    // Plus was clicked three times, once inside pickRegion(), yet there are two rows: one with
    // region 4 and one without a region. The save must drop the second, so that the table ends up
    // with {4}.
    EXPECT_EQ(editor.qryRegionList.recordCount(), 2u);
    save(editor);
    EXPECT_TRUE(savedKey);
    EXPECT_EQ(regionsOf(id), (std::vector<std::int64_t>{4}));
}

TEST_F(EditorsTest, MinusWithoutAssignmentsIsRefusedAndChangesNothing) {
    auto& editor = open<TfrmedtDriver>();
    // A new driver starts with no assignments, so the button has no row to remove and answers with
    // an error.
    const auto error = only(click(editor.UniFSButton2), "error");
    EXPECT_EQ(error.at("message"), json::value("Нет районов для удаления"));
    EXPECT_TRUE(editor.qryRegionList.isEmpty());
}

TEST_F(EditorsTest, SavingAnUntouchedDriverStampsTheEditAndKeepsHisRegions) {
    auto& editor = open<TfrmedtDriver>(1);
    EXPECT_EQ(editor.UniDBGrid1.columnCount(), 1u);
    // The query stands on region 1 after opening; look_regnm supplies the name for that row's
    // region ID.
    EXPECT_EQ(editor.qryRegionList.field("look_regnm").asString(), "Центральный");
    // No box was touched, but the save still has to write the driver's row, or the edit stamp
    // checked below would stay empty.
    save(editor);
    EXPECT_TRUE(savedKey);
    const auto stored = database.select("select EDUSRID, EDTIME from TB_DRIVER where ID = 1");
    EXPECT_EQ(stored.at(0).at("EDUSRID").toInt64(), 1);
    EXPECT_FALSE(stored.at(0).at("EDTIME").isNull());
    EXPECT_EQ(regionsOf(1), (std::vector<std::int64_t>{1, 2}));

    auto& again = open<TfrmedtDriver>(1);
    // Minus removes the current row, so the query is first moved from region 1 to region 2. The
    // list then goes from {1, 2} to {1}.
    again.qryRegionList.last();
    click(again.UniFSButton2);
    save(again);
    EXPECT_EQ(regionsOf(1), (std::vector<std::int64_t>{1}));
}

// A taken region ID is named in Russian, and the dialog keeps the input: a new ID saves it.
TEST_F(EditorsTest, DuplicateRegionIdSaysWhichIsTakenAndKeepsTheInput) {
    auto& editor = open<TfrmedtRegion>();
    input(editor.undbdtID, 2);
    inputText(editor.undbdtNAME, "Дубль");
    const auto alert = only(save(editor), "message");
    EXPECT_EQ(alert.at("message"), json::value("Район с ИД 2 уже есть"));
    EXPECT_FALSE(savedKey);
    EXPECT_EQ(editor.undbdtNAME.displayText(), "Дубль");
    // The region that already had the ID must keep its name: a clash may not turn into an update
    // of the existing row.
    EXPECT_EQ(database.select("select NM from TB_REGION where ID = 2").at(0).at("NM").toString(),
              "Заречный");
    // The name is not typed again, so the row stored under 42 proves that the refused save kept
    // it.
    input(editor.undbdtID, 42);
    save(editor);
    EXPECT_TRUE(savedKey);
    EXPECT_EQ(database.select("select NM from TB_REGION where ID = 42").at(0).at("NM").toString(),
              "Дубль");
}

TEST_F(EditorsTest, ChangingARegionIdCarriesItsDriverAndClientsAlongAndKeepsItsStamp) {
    // Read before the editor opens, as the row can no longer be found under ID 2 after the save.
    const auto before = database.select("select EDTIME, EDUSRID from TB_REGION where ID = 2").at(0);
    auto& editor = open<TfrmedtRegion>(2);
    input(editor.undbdtID, 20);
    save(editor);
    ASSERT_TRUE(savedKey);
    // The callback gets the new ID, not the one the editor was opened with, so the caller can find
    // the row again.
    EXPECT_EQ(savedKey.value(), 20);
    const auto after = database.select("select EDTIME, EDUSRID from TB_REGION where ID = 20");
    ASSERT_EQ(after.size(), 1u);
    // Changing the ID does not count as an edit of the region: the old time moves along with the
    // row, and the editing user stays null.
    EXPECT_EQ(after.at(0).at("EDTIME"), before.at("EDTIME"));
    EXPECT_TRUE(after.at(0).at("EDUSRID").isNull());
    // Both references follow the key: driver 1 goes from {1, 2} to {1, 20}, and client 2 from
    // region 2 to region 20.
    EXPECT_EQ(regionsOf(1), (std::vector<std::int64_t>{1, 20}));
    EXPECT_EQ(database.select("select IDREGION from TB_CLIENTS where ID = 2").at(0).at("IDREGION"),
              db::Value(20));
}

TEST_F(EditorsTest, NewRegionAndNewGoodGetTheirDefaults) {
    auto& region = open<TfrmedtRegion>();
    input(region.undbdtID, 41);
    inputText(region.undbdtNAME, "Южный");
    save(region);
    const auto storedRegion = database.select("select * from TB_REGION where ID = 41").at(0);
    EXPECT_EQ(storedRegion.at("STSCD").toInt64(), 1);
    EXPECT_EQ(storedRegion.at("CRUSRID").toInt64(), 1);
    // A new region is stored with an edit time from the start, although nobody has edited it yet.
    EXPECT_FALSE(storedRegion.at("EDTIME").isNull());

    auto& good = open<Tfrmedtitem>();
    // Unlike a region, whose ID is typed by the operator, a new good already has its ID when the
    // editor opens.
    const auto id = good.qryedtItems.field("ID").asInteger();
    inputText(good.undbdtnm, "Вода 5 л");
    input(good.undbnmbrdtPRICE, 99.5);
    input(good.undbnmbrdtQTY, 2);
    save(good);
    EXPECT_TRUE(savedKey);
    const auto storedGood = database.select("select * from TB_GOODS where ID = :id", {{"id", id}});
    ASSERT_EQ(storedGood.size(), 1u);
    EXPECT_DOUBLE_EQ(storedGood.at(0).at("PRICE").toDouble(), 99.5);
    EXPECT_EQ(storedGood.at(0).at("QTY").toInt64(), 2);
    EXPECT_EQ(storedGood.at(0).at("STSCD").toInt64(), 1);
    // The test leaves SHNM alone, and both null and an empty text are accepted as not filled in.
    EXPECT_TRUE(storedGood.at(0).at("SHNM").isNull() ||
                storedGood.at(0).at("SHNM").toString().empty());
}

}  // namespace

namespace {

// A number typed with a decimal comma and digit groups is read as such; text that is no
// number is refused at the box, and nothing (not 0) is stored for it.
TEST_F(EditorsTest, NumberBoxesRefuseTextThatIsNoNumber) {
    auto& good = open<Tfrmedtitem>();
    inputText(good.undbdtnm, "Помпа");
    // The space separates digit groups and the comma marks the decimals, so the box shows 2500,5
    // and the table receives 2500.5.
    inputText(good.undbnmbrdtPRICE, "2 500,5");
    EXPECT_EQ(good.undbnmbrdtPRICE.displayText(), "2500,5");
    // Each of these texts is typed over a valid price. The box must refuse it, quote it in the
    // callout and keep the price, which the 2500.5 stored at the end confirms.
    for (const char* typo : {"12а", "1,2,3", "--5", "🙂"}) {
        const auto callout = only(inputText(good.undbnmbrdtPRICE, typo), "callout");
        EXPECT_EQ(callout.at("id"), json::value(good.undbnmbrdtPRICE.id()));
        EXPECT_NE(std::string(callout.at("message").as_string()).find(typo), std::string::npos);
    }
    // The quantity takes whole numbers, so a comma that is fine in a price is refused here. The
    // box had no earlier value and stays null.
    EXPECT_FALSE(only(inputText(good.undbnmbrdtQTY, "2,5"), "callout").empty());
    EXPECT_TRUE(good.undbnmbrdtQTY.isNull());
    save(good);
    ASSERT_TRUE(savedKey);
    const auto stored = database.select("select PRICE, QTY from TB_GOODS where NM = 'Помпа'").at(0);
    EXPECT_DOUBLE_EQ(stored.at("PRICE").toDouble(), 2500.5);
    EXPECT_TRUE(stored.at("QTY").isNull());
}

}  // namespace
