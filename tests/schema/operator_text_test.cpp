// What operators are told of the database's refusals: a Russian sentence, never the engine's.
#include "db/operator_text.h"

#include <gtest/gtest.h>

#include <string>

#include "db/error.h"
#include "tests/support/test_database.h"

namespace test_support {
namespace {

// Provokes refusals in a real test database and compares what db::operatorText makes of each
// caught db::Error with the expected Russian sentence. The last case is an error with no sentence
// of its own, so the general one must come back. An error built by hand with zero codes takes the
// other path: its message is returned unchanged.
TEST(OperatorText, TheDatabasesRefusalsAreToldInRussian) {
    struct Case {
        const char* what;
        std::string sql;
        const char* told;
    };
    const Case cases[] = {
        {"a taken key", "insert into TB_REGION (ID, NM) values (1, 'Дубль')",
         "Такая запись уже есть в базе данных."},
        {"a search longer than its parameter",
         "select * from GET_CLIENTS('" + std::string(301, 'a') + "', 0)",
         "Текст длиннее, чем может храниться в базе данных: сократите его."},
        {"a number beyond the column", "insert into TB_REGION (ID, NM) values (99999999999, 'x')",
         "Число вне допустимого диапазона: введите меньшее значение."},
        {"a missing required value", "insert into TB_REGION (ID, NM) values (77, null)",
         "Не заполнено обязательное поле."},
        {"a row others refer to", "delete from TB_REGION where ID = 1",
         "Запись связана с другими данными: изменить или удалить её нельзя."},
        {"anything else", "select NOSUCHCOLUMN from TB_REGION",
         "Ошибка базы данных: действие не выполнено. Повторите его или обратитесь к "
         "администратору."},
    };
    TestDatabase database;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            database.execute(c.sql);
            // Reached only when execute does not throw; without it an accepted statement would
            // pass unnoticed.
            ADD_FAILURE() << "the database took it";
        } catch (const db::Error& error) {
            // On a mismatch the engine's own message is printed, to show which error was
            // translated.
            EXPECT_EQ(db::operatorText(error), c.told) << error.message();
        }
    }
    // This layer's own texts are written for the operator already.
    const db::Error own(0, 0, "Запись не найдена в базе данных.");
    EXPECT_EQ(db::operatorText(own), "Запись не найдена в базе данных.");
}

}  // namespace
}  // namespace test_support
