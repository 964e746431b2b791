// The history as the editors show it: labels and values as in the editor, newest first, the
// user who made each change, and the deleted orders with their kept values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/statement.h"
#include "db/transaction.h"
#include "history/change_history.h"
#include "history/deleted_orders.h"
#include "tests/support/test_database.h"

namespace test_support {
namespace {

using ::testing::ElementsAre;

// Each statement gets a transaction of its own, committed before the next begins, so the order of
// the calls is the order of the changes in the history. The connection decides whose name they
// get: the user it was told to serve.
void write(db::Connection& connection, const std::string& sql) {
    db::Transaction transaction(connection, db::TransactionKind::SnapshotReadWrite);
    db::Statement statement(connection, sql);
    transaction.start();
    statement.execute(transaction);
    transaction.commit();
}

// Leaves out the time of each change, which a test cannot know beforehand, so that whole lists can
// be compared.
std::vector<std::string> changes(const std::vector<history::HistoryLine>& lines) {
    std::vector<std::string> texts;
    for (const auto& line : lines) {
        texts.push_back(line.user + ": " + line.change);
    }
    return texts;
}

TEST(HistoryValues, EachFieldShowsItsValueAsTheEditorDoes) {
    // `stored` is the value as the history keeps it, as text. `lookedUp` is the name found for an
    // ID and stays empty where there is none to find.
    struct Case {
        const history::HistoryTable& table;
        const char* column;
        const char* stored;
        const char* lookedUp;
        const char* shown;
    };
    const auto& orders = history::ordersHistory();
    const auto& clients = history::clientsHistory();
    const auto& schedules = history::schedulesHistory();
    // WEEKDAYS is a bit mask with Monday as the lowest bit: 21 = 1 + 4 + 16 gives пн,ср,пт and 64
    // gives вс. An empty mask or text shows as a dash. A price loses its trailing zeros, and an ID
    // whose name was not found is shown as the number itself.
    const Case cases[] = {
        {orders, "TYPE_PAYMENT", "3", "", "Перечесление"},
        {orders, "ORDERSRC", "2", "", "С сайта"},
        {orders, "ORDERSTATE", "1", "", "Да"},
        {orders, "ORDERSTATE", "0", "", "Нет"},
        {orders, "ORDERDT", "2026-12-14", "", "14.12.2026"},
        {orders, "PRICE", "1500.500000000000", "", "1 500,5"},
        {orders, "PRICE", "150.0000000000000", "", "150"},
        {orders, "DQTY", "3", "", "3"},
        {orders, "IDCLIENT", "2", "ООО «Альфа»", "ООО «Альфа»"},
        {orders, "IDCLIENT", "99", "", "99"},  // a client deleted since
        {orders, "REMARK", "", "", "—"},
        {clients, "RGDT", "2024-03-01", "", "01.03.2024"},
        {clients, "STSCD", "0", "", "Нет"},
        {clients, "TPDL", "4", "По звонку", "По звонку"},
        {schedules, "WEEKDAYS", "21", "", "пн,ср,пт"},
        {schedules, "WEEKDAYS", "64", "", "вс"},
        {schedules, "WEEKDAYS", "0", "", "—"},
        {schedules, "RULE_KIND", "5", "", "День недели месяца"},
        {schedules, "VALID_UNTIL", "2027-03-31", "", "31.03.2027"},
        {history::scheduleSkipsHistory(), "SKIP_DT", "2026-12-25", "", "25.12.2026"},
    };
    for (const Case& c : cases) {
        // field() returns a pointer, and a column the table does not describe must stop the test
        // before it is dereferenced below.
        const history::HistoryField* field = c.table.field(c.column);
        ASSERT_NE(field, nullptr) << c.column;
        EXPECT_EQ(history::valueText(*field, c.stored, false, c.lookedUp), c.shown)
            << c.table.name << "." << c.column << " " << c.stored;
    }
    // The third argument marks a null, which shows as a dash for a number too.
    EXPECT_EQ(history::valueText(*orders.field("DQTY"), "", true, ""), "—");
}

TEST(HistoryReader, AnOrdersHistoryReadsNewestFirstInTheEditorsWords) {
    TestDatabase database;
    // Two more connections to the same database, each serving its own user, give the changes two
    // authors. The order itself was created by neither of them, which is why its first line is
    // signed "система".
    db::Connection petrova(database.connection().settings());
    petrova.serve(db::ServedUser{7, "Петрова"});
    db::Connection ivanov(database.connection().settings());
    ivanov.serve(db::ServedUser{8, "Иванов"});

    write(petrova, "update TB_ORDERS set DQTY = 4, ORDERSTATE = 0, TYPE_PAYMENT = 3 where ID = 1");
    write(ivanov,
          "update TB_ORDERS set ORDERDT = '2026-12-20', IDCLIENT = 2, PINCD = 'Д-002', "
          "REMARK = null, PRICE = 1500.5 where ID = 1");

    db::Transaction read(database.connection(), db::TransactionKind::ReadCommittedReadOnly);
    const auto lines =
        history::readHistory(database.connection(), read, history::orderHistoryScope(), 1);
    ASSERT_FALSE(lines.empty());
    // Order 1 is dated ten days before the current date, so the old date is asked of the database
    // and not written out. The cast gives year-month-day, and the pieces are turned round:
    // 2026-12-04 becomes 04.12.2026.
    const std::string oldDate =
        database.select("select cast(current_date - 10 as varchar(10)) as D from rdb$database")
            .at(0)
            .at("D")
            .toString();
    const std::string oldDateShown =
        oldDate.substr(8, 2) + "." + oldDate.substr(5, 2) + "." + oldDate.substr(0, 4);
    // Ivanov wrote last, so his five fields come first, then Petrova's three, then the creation.
    // Each changed field has a line of its own, with the client shown by name and the removed
    // remark as a dash.
    EXPECT_THAT(changes(lines), ElementsAre("Иванов: Дата заявки " + oldDateShown + " → 20.12.2026",
                                            "Иванов: Клиент Смирнова Ольга Петровна → ООО «Альфа»",
                                            "Иванов: Номер договора Д-001 → Д-002",
                                            "Иванов: Примечание для водителя Позвонить за час → —",
                                            "Иванов: Цена 150 → 1 500,5", "Петрова: Факт 3 → 4",
                                            "Петрова: Доставлено Да → Нет",
                                            "Петрова: Тип оплаты Наличной → Перечесление",
                                            "система: заказ создан"));
    // The time is known only when the test runs, so the pattern checks its form and the text that
    // follows it.
    EXPECT_THAT(lines.front().text(),
                ::testing::MatchesRegex("[0-9]{2}\\.[0-9]{2}\\.[0-9]{4} [0-9]{2}:[0-9]{2} "
                                        "Иванов: Дата заявки .*"));
}

// A client's history holds its schedule's changes, its pauses and skipped dates, and not
// another client's.
TEST(HistoryReader, AClientsHistoryShowsItsScheduleAmongItsOwnChanges) {
    TestDatabase database;
    db::Connection petrova(database.connection().settings());
    petrova.serve(db::ServedUser{7, "Петрова"});
    db::Connection ivanov(database.connection().settings());
    ivanov.serve(db::ServedUser{8, "Иванов"});

    // Schedule 51 belongs to client 2. It is created here and changed again further down, among
    // the changes of client 1, and neither line may turn up in the list expected below.
    write(petrova, "insert into TB_SCHEDULES (ID, ID_CLIENT, RULE_KIND) values (51, 2, 0)");
    write(petrova,
          "insert into TB_SCHEDULES (ID, ID_CLIENT, RULE_KIND, WEEKDAYS) values (50, 1, 1, 9)");
    // The mask goes from 9 = 1 + 8, Monday and Thursday, to 21, Monday, Wednesday and Friday.
    // BOTTLES was not given when the schedule was inserted, so its old value shows as a dash.
    write(petrova, "update TB_SCHEDULES set WEEKDAYS = 21, BOTTLES = 2 where ID = 50");
    // A pause names only its schedule, so the reader has to go from schedule 50 to client 1 to
    // place it in this history.
    write(ivanov,
          "insert into TB_SCHEDULE_PAUSES (ID, ID_SCHEDULE, FROM_DT, UNTIL_DT) "
          "values (1, 50, '2026-12-15', '2027-01-10')");
    write(petrova, "update TB_SCHEDULES set BOTTLES = 3 where ID = 51");
    write(petrova,
          "insert into TB_SCHEDULE_SKIPS (ID, ID_SCHEDULE, SKIP_DT, REASON) "
          "values (1, 50, '2026-12-25', 'Праздник')");
    write(ivanov, "update TB_CLIENTS set NM = 'Смирнова О. П.' where ID = 1");

    db::Transaction read(database.connection(), db::TransactionKind::ReadCommittedReadOnly);
    // A new pause or skipped date gives a line for each value it was given, two apiece here, while
    // a new schedule gives the single line "создан". Changes of the client's own fields stand in
    // the same list without the "График" prefix.
    EXPECT_THAT(changes(history::readHistory(database.connection(), read,
                                             history::clientHistoryScope(), 1)),
                ElementsAre("Иванов: Наименование клиента Смирнова Ольга Петровна → Смирнова О. П.",
                            "Петрова: График: пропуск добавлен, Пропустить дату 25.12.2026",
                            "Петрова: График: пропуск добавлен, Причина пропуска Праздник",
                            "Иванов: График: пауза добавлена, Пауза с 15.12.2026",
                            "Иванов: График: пауза добавлена, Пауза до 10.01.2027",
                            "Петрова: График: Дни недели пн,чт → пн,ср,пт",
                            "Петрова: График: Бутылей — → 2", "Петрова: График: создан",
                            "система: клиент создан"));
}

TEST(HistoryReader, ADeletedOrderIsListedWithItsValuesAndItsHistoryStaysReadable) {
    TestDatabase database;
    db::Connection ivanov(database.connection().settings());
    ivanov.serve(db::ServedUser{8, "Иванов"});
    // The client is renamed before the order is deleted, so the new name in the checks below shows
    // that the list does not keep the name the order was created under.
    write(ivanov, "update TB_CLIENTS set NM = 'Смирнова О. П.' where ID = 1");
    write(ivanov, "delete from TB_ORDERS where ID = 1");
    // Deleted and written again under its ID: no longer a deleted order.
    write(ivanov, "delete from TB_ORDERS where ID = 2");
    database.execute(
        "insert into TB_ORDERS (ID, ORDERNUM, ORDERDT, IDCLIENT, ORDERSRC, ORDERSTATE) "
        "values (2, '000000002_1', current_date - 100, 1, 1, 1)");

    // Only order 1 may be left: order 2 was deleted as well, but a row with its ID exists again.
    const auto deleted = database.select(history::deletedOrdersSql());
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].at("ID").toInt64(), 1);
    EXPECT_EQ(deleted[0].at("ORDERNUM").toString(), "000000001_1");
    EXPECT_EQ(deleted[0].at("CLIENTNM").toString(), "Смирнова О. П.");
    EXPECT_EQ(deleted[0].at("DELETED_BY").toString(), "Иванов");
    // The date comes from the values kept at deletion, as the order's row is gone. Both sides are
    // compared in the text form the database layer gives to a date.
    EXPECT_EQ(deleted[0].at("ORDERDT").toString(),
              database.select("select current_date - 10 as D from rdb$database")
                  .at(0)
                  .at("D")
                  .toString());

    db::Transaction read(database.connection(), db::TransactionKind::ReadCommittedReadOnly);
    const auto lines =
        history::readHistory(database.connection(), read, history::orderHistoryScope(), 1);
    // Stops the test before lines[0] is read from a list that may be empty.
    ASSERT_GE(lines.size(), 3u);
    // A deletion gives a line for each value kept, the order number first. The others are looked
    // for anywhere in the list, so their order is left open.
    EXPECT_EQ(lines[0].user + ": " + lines[0].change, "Иванов: заказ удалён, № заказ 000000001_1");
    EXPECT_THAT(changes(lines), ::testing::Contains("Иванов: заказ удалён, Факт 3"));
    EXPECT_THAT(changes(lines), ::testing::Contains("Иванов: заказ удалён, Клиент Смирнова О. П."));

    EXPECT_TRUE(history::maySeeDeletedOrders(1));
    EXPECT_FALSE(history::maySeeDeletedOrders(2));
}

}  // namespace
}  // namespace test_support
