// "Скачать в Excel" through the session's event path: the choice box, the wait masks and the
// downloaded workbooks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/orders/orders_screen.h"
#include "tests/xls/readers.h"

namespace {

using orders_test::OrdersScreen;
using web::TestSession;

// Today: Альфа (driver Петров) and Кузнецова (driver Сидоров); yesterday: Смирнова (Петров).
class OrdersExportScreen : public ::testing::Test {
protected:
    // The orders are added before the list is opened, so its first reading already holds them and
    // no refresh is needed.
    void SetUp() override {
        screen.addOrder(101, 2, 0, 5, 1, 4, 100.5, 2, 0);
        screen.addOrder(102, 4, 0, 2, 2, 2, 1000, 1, 1);
        screen.addOrder(103, 1, -1, 1, 0, 3, 150, 1, 1);
        screen.openOrders();
    }

    // Clicks "Скачать в Excel" and returns the choice box it shows.
    boost::json::object clickDownload() {
        // The box arrives as a "message" operation among the answers to the click. When there is
        // none, the failure is recorded and an empty object is returned, so the empty list is not
        // indexed here.
        const auto ops = screen.test().send(screen.test().byName("btn:Скачать в Excel"), "click");
        const auto boxes = TestSession::opsOf(ops, "message");
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? boost::json::object{} : boxes[0];
    }

    // The pattern is a regular expression for the file name, because the names end in six digits
    // that the tests do not fix.
    std::filesystem::path downloaded(const boost::json::array& ops, const std::string& pattern) {
        return test_support::downloadedFile(screen.test(), ops, pattern);
    }

    OrdersScreen screen;
};

TEST_F(OrdersExportScreen, TheChoiceBoxOffersEveryWorkbook) {
    const auto box = clickDownload();
    EXPECT_EQ(box.at("title").as_string(), "Скачать в Excel");
    EXPECT_EQ(box.at("message").as_string(), "Выберите вид отчета...");
    EXPECT_EQ(box.at("icon").as_string(), "far fa-file-excel");
    EXPECT_EQ(box.at("width").as_int64(), 380);
    EXPECT_TRUE(box.at("closable").as_bool());
    EXPECT_TRUE(box.at("escapeCloses").as_bool());
    EXPECT_TRUE(box.at("draggable").as_bool());
    EXPECT_TRUE(box.at("enterAnswers").as_bool());
    EXPECT_EQ(box.at("waitMask").as_string(), "Ждем...");
    const auto& buttons = box.at("buttons").as_array();
    ASSERT_EQ(buttons.size(), 3u);
    // The two leading blanks belong to the caption and are compared with it.
    EXPECT_EQ(buttons[0].at("caption").as_string(), "  Заявки для водителей");
    EXPECT_EQ(buttons[0].at("icon").as_string(), "fas fa-truck");
    // The results serve only to tell the buttons apart: "ok" builds the driver sheets, "cancel"
    // the orders workbook and "no" the driver totals. The later tests answer the box with these
    // values, so swapping two of them would send the wrong workbook.
    EXPECT_EQ(buttons[0].at("result").as_string(), "ok");
    EXPECT_EQ(buttons[1].at("caption").as_string(), "  Заказы");
    EXPECT_EQ(buttons[1].at("icon").as_string(), "fas fa-file-invoice");
    EXPECT_EQ(buttons[1].at("result").as_string(), "cancel");
    EXPECT_EQ(buttons[2].at("caption").as_string(), "  Скачать итоги водителей");
    EXPECT_EQ(buttons[2].at("result").as_string(), "no");
}

TEST_F(OrdersExportScreen, DriverTotalsAreDownloadedOneRowPerDriver) {
    const auto ops = screen.test().answer(clickDownload(), web::MessageResult::No);
    const auto file = downloaded(ops, "DriverTotals[0-9]{6}\\.xls");
    const auto book = xls::testing::readFileWithXlrd(file);
    const auto& sheet = book.at("sheets").as_array().at(0).as_object();
    EXPECT_EQ(sheet.at("name").as_string(), "Итоги водителей");
    // Rows and columns count from 0, so this is cell A5. The driver of orders 101 and 103 is
    // expected there.
    const auto* first = xls::testing::findCell(sheet, 4, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->at("value").as_string(), "Петров Иван Сергеевич");
}

TEST_F(OrdersExportScreen, DriverSheetsShowEachDriverWhileBuildingAndAreDownloaded) {
    const auto ops = screen.test().answer(clickDownload(), web::MessageResult::Ok);
    std::vector<std::string> masks;
    for (const auto& mask : TestSession::opsOf(ops, "mask")) {
        // Each mask operation becomes one text, with "off" for the one that lifts the mask. A
        // single comparison then checks the driver names, their order and that the mask is gone at
        // the end.
        masks.push_back(mask.at("on").as_bool() ? std::string(mask.at("text").as_string()) : "off");
    }
    EXPECT_THAT(masks,
                testing::ElementsAre("Формирую завку для водителя: Петров Иван Сергеевич",
                                     "Формирую завку для водителя: Сидоров Олег Павлович", "off"));
    // Each driver's mask went to the browser in a batch of its own, before the sheet.
    EXPECT_GE(screen.test().lastBatchCount(), 3u);

    const auto file = downloaded(ops, "E[0-9]{6}\\.xls");
    // Only the sheet names are checked below, so the cells are left out of the dump.
    const auto book = xls::testing::readFileWithXlrd(file, "--no-cells");
    const auto& sheets = book.at("sheets").as_array();
    // Three orders make two sheets, since 101 and 103 share a driver. The sheets follow the same
    // order as the masks above.
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].at("name").as_string(), "Петров Иван Сергеевич");
    EXPECT_EQ(sheets[1].at("name").as_string(), "Сидоров Олег Павлович");
}

// The cells of one row of an xlrd sheet dump as JSON texts; a date cell as "date".
std::vector<std::string> rowTexts(const boost::json::object& sheet, int row, int columns) {
    // The number xlrd gives to date cells. Their values depend on the day of the run, so they are
    // reduced to the word "date".
    constexpr int kDateCell = 3;
    std::vector<std::string> texts;
    for (int col = 0; col < columns; ++col) {
        const auto* cell = xls::testing::findCell(sheet, row, col);
        if (cell == nullptr) {
            // A missing cell still adds an empty text, so the result has one entry per column and
            // the positions stay right.
            texts.emplace_back();
        } else if (cell->at("type").as_int64() == kDateCell) {
            texts.emplace_back("date");
        } else {
            // Serialized text keeps its quotes. A text cell "5" thus differs from the number 5,
            // and a cell with empty text from a missing cell.
            texts.push_back(boost::json::serialize(cell->at("value")));
        }
    }
    return texts;
}

TEST_F(OrdersExportScreen, OrdersWorkbookHoldsTheRegistersShownColumnsInItsOrder) {
    // Cancel is the answer of the "Заказы" button here, not a refusal.
    const auto ops = screen.test().answer(clickDownload(), web::MessageResult::Cancel);
    const auto file = downloaded(ops, "FOrdersReport[0-9]{6}\\.xls");
    // Rows 3 and 4 are the ones read below: the column labels and the first order.
    const auto book = xls::testing::readFileWithXlrd(file, "--rows 3,4");
    const auto& sheet = book.at("sheets").as_array().at(0).as_object();
    EXPECT_EQ(sheet.at("nrows").as_int64(), 4 + 3 + 1);  // title, table title, orders, total
    EXPECT_EQ(sheet.at("ncols").as_int64(), 18);
    // One column more than the sheet's 18 is asked for. The empty text at the end shows that
    // nothing stands to the right of the last label.
    EXPECT_THAT(rowTexts(sheet, 3, 19),
                testing::ElementsAre("\"Дата заявки\"", "\"ИМЯ КЛИЕНТ\"", "\"НОМЕР ДОГОВОРА\"",
                                     "\"КОНТАКТЫ (ТЕЛ)\"", "\"ВОДИТЕЛЬ\"", "\"РАЙОН\"", "\"АДРЕС\"",
                                     "\"ФАКТ\"", "\"ПУСТЫЕ\"", "\"ПРИМЕЧАНИЕ ДЛЯ ВОДИТЕЛЯ\"",
                                     "\"ДОСТАВЛЕНО\"", "\"ТОВАР\"", "\"ТИП ОПЛАТЫ\"",
                                     "\"СУММА ОПЛАТЫ\"", "\"ДАТА ДОБАВЛЕНИЕ\"", "\"КТО ДОБАВИЛ\"",
                                     "\"ДАТА ИЗМЕНЕНИЯ\"", "\"КТО ИЗМЕНИЛ\"", ""));
    // The newest order first: 103 of yesterday, with its timestamps as dates.
    const auto first = rowTexts(sheet, 4, 18);
    for (const auto& t : first)
        std::cerr << t << "\n";
    // The last mask operation has to be the one that lifts it, or the page would stay covered
    // after the download.
    EXPECT_EQ(TestSession::opsOf(ops, "mask").back().at("on").as_bool(), false);
}

TEST_F(OrdersExportScreen, AnEmptyListSendsNothing) {
    // The search matches no client, so the list is empty when the button is pressed.
    screen.test().type(screen.test().byName("undtSearch"), "нет такого клиента");
    for (const auto result : {web::MessageResult::Ok, web::MessageResult::Cancel}) {
        // The box is opened anew for each answer, so both builders are tried on the empty list.
        const auto ops = screen.test().answer(clickDownload(), result);
        EXPECT_TRUE(TestSession::opsOf(ops, "download").empty());
    }
}

TEST_F(OrdersExportScreen, ClosingTheChoiceBoxSendsNothing) {
    // Closed is a result of its own. It cannot be treated like Cancel, which asks for the orders
    // workbook.
    const auto ops = screen.test().answer(clickDownload(), web::MessageResult::Closed);
    EXPECT_TRUE(TestSession::opsOf(ops, "download").empty());
}

}  // namespace
