// The clients and history workbooks, downloaded through the register and read back by an
// independent reader.
#include "clients/client_workbooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/clients/clients_screen.h"
#include "tests/xls/readers.h"

namespace {

using clients_test::ClientsScreen;
using web::TestSession;
using xls::testing::findCell;

class ClientWorkbooks : public ::testing::Test {
protected:
    std::filesystem::path downloaded(const boost::json::array& ops, const std::string& pattern) {
        return test_support::downloadedFile(screen.test(), ops, pattern);
    }
    // Presses action button 2 on the row the cursor is on, so a test chooses whose history it gets
    // by moving the cursor first.
    boost::json::array historyDownload() {
        return screen.test().send(screen.frame().grid(), "action",
                                  {{"button", 2}, {"row", static_cast<int>(cursorRow())}});
    }
    // recNo counts from 1 and grid rows from 0: the first record gives row 0.
    std::size_t cursorRow() { return screen.frame().clients().recNo() - 1; }
    std::string text(const boost::json::object& sheet, int row, int col) {
        const auto* cell = findCell(sheet, row, col);
        return cell == nullptr ? "<none>" : std::string(cell->at("value").as_string());
    }
    // -1 marks a missing cell, which works because no expected number is negative. as_double
    // converts nothing, so the reader has to deliver whole numbers as doubles too.
    double number(const boost::json::object& sheet, int row, int col) {
        const auto* cell = findCell(sheet, row, col);
        return cell == nullptr ? -1 : cell->at("value").as_double();
    }

    ClientsScreen screen;
};

TEST_F(ClientWorkbooks, TheClientsWorkbookListsTheShownClientsWithTotals) {
    screen.showMe(3);  // clients 5, 4, 3
    // Moves the cursor off the first client, so that the check at the end can see it return.
    screen.select(2);
    const auto ops = screen.click("btn:Скачать в Excel");
    EXPECT_EQ(TestSession::opsOf(ops, "mask").front().at("text").as_string(),
              "Генерация отчета . . .");
    const auto file = downloaded(ops, "FCLientsReport[0-9]{6}\\.xls");
    const auto book = xls::testing::readFileWithXlrd(file);
    const auto& sheet = book.at("sheets").as_array().at(0).as_object();
    // The title has 52 characters: row 1 shows it whole, and the sheet name is its first 31, which
    // end just after "за".
    const std::string title = "Клиенты не сделавшие покупки за последние два месяца";
    // A sheet name may hold 31 characters.
    EXPECT_EQ(sheet.at("name").as_string(), "Клиенты не сделавшие покупки за");
    EXPECT_THAT(text(sheet, 1, 0), testing::StartsWith(title + "   (Дата отчета "));
    // xlrd gives a merge as first row, row past the last, first column, column past the last, so
    // this is row 1 over columns 0 to 9.
    EXPECT_THAT(sheet.at("merges").as_array(),
                testing::Contains(boost::json::array({1, 2, 0, 10})));
    // Counted from 0, the title is in row 1, the labels in row 3, the three clients in rows 4 to 6
    // and the totals in row 7, which makes 8 rows.
    EXPECT_EQ(sheet.at("nrows").as_int64(), 8);  // totals in row 8
    const char* titles[] = {"ИД КЛИЕНТА",
                            "НАИМЕНОВАНИЕ КЛИЕНТА",
                            "ТИП КЛИЕНТА",
                            "ДАТА РЕГИСТРАЦИЯ",
                            "НОМЕР ДОГОВОРА",
                            "КОНТАКТЫ (ТЕЛ)",
                            "АДРЕС",
                            "ВОДИТЕЛЬ",
                            "РАЙОН",
                            "ПЛАН",
                            "ФАКТ",
                            "ОСТАТОК",
                            "ВОЗВРАТ",
                            "ОСТАТОК ПУСТЫХ",
                            "ДАТА ПОСЛЕДНОГО ЗАКАЗА",
                            "ДАТА ДОБАВЛЕНИЕ",
                            "КТО ДОБАВИЛ",
                            "ДАТА ИЗМЕНЕНИЯ",
                            "КТО ИЗМЕНИЛ",
                            "СОСТОЯНИЕ"};
    for (int col = 0; col < 20; ++col) {
        EXPECT_EQ(text(sheet, 3, col), titles[col]);
    }
    EXPECT_EQ(findCell(sheet, 3, 20), nullptr);
    EXPECT_EQ(number(sheet, 4, 0), 5);
    EXPECT_EQ(number(sheet, 6, 0), 3);
    EXPECT_EQ(findCell(sheet, 4, 9)->at("style").at("format").as_string(), "0");
    EXPECT_EQ(text(sheet, 7, 0), "Итого:");
    // xlrd doesn't work out formulas, it returns the result stored beside them, so the workbook
    // has to store 50 and 19 itself.
    EXPECT_EQ(number(sheet, 7, 9), 40 + 10 + 0);  // ПЛАН
    EXPECT_EQ(number(sheet, 7, 10), 18 + 1 + 0);  // ФАКТ
    const auto& totals = findCell(sheet, 7, 9)->at("style").as_object();
    EXPECT_EQ(totals.at("fill"), boost::json::array({255, 204, 0}));
    EXPECT_EQ(totals.at("format").as_string(), "0");
    EXPECT_EQ(findCell(sheet, 3, 0)->at("style").at("fill"), boost::json::array({0, 102, 204}));
    // The list's cursor is back on its first client.
    EXPECT_EQ(cursorRow(), 0u);
}

TEST_F(ClientWorkbooks, TheTotalsRowSumsTheBottleColumns) {
    auto& clients = screen.frame().clients();
    screen.showMe(3);
    xls::Workbook book;
    // Built directly and not downloaded, because the Sheet gives the formula text where the reader
    // gives results.
    clients::buildClientsWorkbook(book, clients, "Клиенты", "13.12.2026 10:00:00");
    const xls::Sheet& sheet = book.sheet(0);
    // Column 9 is J, and the clients' rows 4 to 6 counted from 0 are 5 to 7 in a formula. Column
    // 13 is N and still has a sum; column 14, a date, has none.
    EXPECT_EQ(sheet.text(7, 9), "SUM(J5:J7)");
    EXPECT_EQ(sheet.text(7, 13), "SUM(N5:N7)");
    EXPECT_EQ(sheet.text(7, 14), "");
    EXPECT_TRUE(sheet.pageSetup().landscape);
    EXPECT_EQ(sheet.pageSetup().fitWidth, 1);
    // As many pages tall as the rows need, each starting with the title and column labels.
    EXPECT_EQ(sheet.pageSetup().fitHeight, 0);
    EXPECT_EQ(sheet.pageSetup().repeatFirstRow, 1);
    EXPECT_EQ(sheet.pageSetup().repeatLastRow, 3);
}

TEST_F(ClientWorkbooks, TheHistoryWorkbookListsTheCurrentClientsOrders) {
    const auto file = downloaded(historyDownload(), "FHistoryСтатов Акт-Д-005[0-9]{6}\\.xls");
    const auto book = xls::testing::readFileWithXlrd(file);
    const auto& sheet = book.at("sheets").as_array().at(0).as_object();
    EXPECT_EQ(sheet.at("name").as_string(), "Истории заявок клиента");
    EXPECT_THAT(text(sheet, 0, 0),
                testing::MatchesRegex("Истории заявок клиента Статов Акт № ДОГОВОРА Д-005 на "
                                      "дату: [0-9]{2}\\.[0-9]{2}\\.[0-9]{4}"));
    const char* titles[] = {"№ ЗАЯВКИ",       "ДАТА ЗАЯВКИ",    "ФАКТ",
                            "ВОЗВРАТ ПУСТЫЕ", "ДОСТАВЛЕНО",     "ПРИМЕЧАНИЕ",
                            "ЦЕНА",           "ОПЛАЧЕНО ЗА ШТ", "СУММА"};
    for (int col = 0; col < 9; ++col) {
        EXPECT_EQ(text(sheet, 3, col), titles[col]);
    }
    EXPECT_EQ(sheet.at("ncols").as_int64(), 9);
    EXPECT_EQ(text(sheet, 4, 0), "A-4");  // newest first
    EXPECT_EQ(text(sheet, 7, 0), "A-1");
    EXPECT_EQ(text(sheet, 8, 0), "Итого:");
    EXPECT_EQ(findCell(sheet, 8, 2)->at("type").as_int64(), 6);  // blank: styled but empty
}

// The title above the table leaves column A as wide as the table needs, and the history
// prints one page wide with its column labels on every page.
TEST_F(ClientWorkbooks, TheHistoryPrintsOnePageWideWithWidthsOfItsTable) {
    xls::Workbook book;
    clients::buildHistoryWorkbook(book, screen.frame().history(),
                                  clients::historyHeading("Статов Акт", "Д-005", "14.12.2026"));
    const xls::Sheet& sheet = book.sheet(0);
    ASSERT_TRUE(sheet.columnWidth(0).has_value());
    // The heading runs to about 70 characters, so a column fitted to it would come out far wider
    // than 20.
    EXPECT_LT(*sheet.columnWidth(0), 20);
    const auto& page = sheet.pageSetup();
    EXPECT_TRUE(page.fitToPages);
    EXPECT_EQ(page.fitWidth, 1);
    EXPECT_EQ(page.fitHeight, 0);
    // The clients workbook repeats rows 1 to 3; here the label row alone is repeated.
    EXPECT_EQ(page.repeatFirstRow, 3);
    EXPECT_EQ(page.repeatLastRow, 3);
}

TEST_F(ClientWorkbooks, NothingIsSentForAnEmptyListOrHistory) {
    screen.select(2);  // Ёжиков Пётр, no orders
    EXPECT_TRUE(TestSession::opsOf(historyDownload(), "download").empty());
    // A search without hits empties the client list itself, so neither workbook has rows to show.
    screen.search("нет такого");
    EXPECT_TRUE(TestSession::opsOf(screen.click("btn:Скачать в Excel"), "download").empty());
    EXPECT_TRUE(TestSession::opsOf(historyDownload(), "download").empty());
}

TEST_F(ClientWorkbooks, AHostileNameStaysInsideTheCacheFolder) {
    // Resolved through links, as each file's path is below, so that two spellings of one folder
    // compare equal.
    const auto cache = std::filesystem::canonical(screen.test().session().cacheFolder());
    // The cases cover path separators, a bare "..", characters Windows bars from file names, and
    // control characters. A hex escape runs on while hex digits follow; the Cyrillic letter ends
    // \x01.
    const std::pair<const char*, const char*> names[] = {
        {"../../x", "a/b:c"}, {"..", "\\..\\*?\"<>|"}, {"\x01имя\x7f", "Д/5"}};
    for (const auto& [name, contract] : names) {
        screen.database().execute("update TB_CLIENTS set NM = :nm, PINCD = :pin where ID = 5",
                                  {{"nm", name}, {"pin", contract}});
        // The list still holds the old name and contract until it is read again.
        screen.click("btn:Обновить");
        const auto file = downloaded(historyDownload(), "FHistory[^/\\\\:*?\"<>|]+\\.xls");
        // Stops here when there is no file, since canonical throws for a path that doesn't exist.
        ASSERT_FALSE(file.empty()) << name;
        EXPECT_EQ(std::filesystem::canonical(file).parent_path(), cache) << name;
        EXPECT_EQ(file.filename().string().find(".."), std::string::npos) << name;
    }
    // A very long name is shortened, never refused.
    std::string longName;
    // In UTF-8 this letter takes two bytes, so the name is 380 bytes long, well over the 255 bytes
    // allowed below.
    for (int i = 0; i < 190; ++i) {
        longName += "Щ";
    }
    screen.database().execute("update TB_CLIENTS set NM = :nm where ID = 5", {{"nm", longName}});
    screen.click("btn:Обновить");
    const auto file = downloaded(historyDownload(), "FHistoryЩ+.*\\.xls");
    EXPECT_LE(file.filename().string().size(), 255u);
    EXPECT_TRUE(std::filesystem::exists(file));
}

}  // namespace
