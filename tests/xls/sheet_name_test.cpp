/*
 * Turns wished names into valid sheet names: forbidden characters become underscores, outer spaces
 * and quotes go, and names too long or already taken are cut or numbered.
 */
#include "xls/sheet_name.h"

#include <gtest/gtest.h>

#include "xls/workbook.h"

namespace xls {
namespace {

TEST(SheetName, IsMadeValid) {
    // The third name has 30 characters. The longer wish that starts with it is cut down to the
    // same text, then loses a word to make room for " (2)".
    const std::vector<std::string> taken = {"Иванов", "Data", "Очень длинное имя водителя для"};
    const std::pair<const char*, const char*> cases[] = {
        {"Петров", "Петров"},
        {"", "Лист"},
        {"a[b]c:d*e?f/g\\h", "a_b_c_d_e_f_g_h"},
        {"'quoted'", "quoted"},
        {"ИВАНОВ", "ИВАНОВ (2)"},  // taken, compared without case
        {"data", "data (2)"},
        {"Заявки c 01.03.2024 по 02.03.2024", "Заявки c 01.03.2024 по 02.03.20"},
        {"Очень длинное имя водителя для листа", "Очень длинное имя водителя (2)"},
        {"  Сидоров  ", "Сидоров"},
        {"tab\there", "tab_here"},
        {"history", "history (2)"},
    };
    for (const auto& [wanted, expected] : cases) {
        EXPECT_EQ(validSheetName(wanted, taken), expected) << wanted;
    }
}

TEST(SheetName, WorkbookKeepsNamesUnique) {
    Workbook book;
    EXPECT_EQ(book.addSheet("Клиенты").name(), "Клиенты");
    EXPECT_EQ(book.addSheet("клиенты").name(), "клиенты (2)");
    // The lowercase name already took (2), and case does not tell names apart, so the next free
    // number is 3.
    EXPECT_EQ(book.addSheet("Клиенты").name(), "Клиенты (3)");
}

}  // namespace
}  // namespace xls
