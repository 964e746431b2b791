// The session's menu query and the list views as the screens read them.
#include <gtest/gtest.h>

#include "host/role_modules_sql.h"
#include "orders/orders_list_sql.h"
#include "tests/support/test_database.h"

namespace test_support {
namespace {

// The names stay in the order of the query, so the comparisons below check the menu's order as
// well as its content. A role without visible modules gives an empty list.
std::vector<std::string> menu(TestDatabase& database, int roleId) {
    std::vector<std::string> names;
    for (const Row& row : database.select(host::kRoleModulesSql, {{"p_roleid", roleId}})) {
        names.push_back(row.at("MENU_NAME").toString());
    }
    return names;
}

TEST(Menu, FollowsTheRolesRightsAndStatus) {
    TestDatabase database;
    const auto admin = database.select(host::kRoleModulesSql, {{"p_roleid", 1}});
    // Must stop the test when it fails: the loop below runs over the rows found and would read
    // past the ten expected entries if there were more.
    ASSERT_EQ(admin.size(), 10u);
    const std::pair<const char*, const char*> expected[] = {{"Главная", "Tframe_dashboard"},
                                                            {"Пользователи", "Tframe_users"},
                                                            {"Тип пользователя", "Tframe_rolelist"},
                                                            {"Заказы", "Tframe_orders"},
                                                            {"Клиенты", "Tframe_customers"},
                                                            {"Водители", "Tframe_drivers"},
                                                            {"Районы", "Tframe_regions"},
                                                            {"Товар и Услуги", "Tframe_items"},
                                                            {"Отчеты", "Tframe_report"},
                                                            {"План доставок", "Tframe_plan"}};
    for (std::size_t i = 0; i < admin.size(); ++i) {
        // The modules come in the order of their IDs, which run from 1 without gaps: the first row
        // has ID 1 and the last has ID 10.
        EXPECT_EQ(admin[i].at("ID").toInt(), static_cast<int>(i) + 1);
        EXPECT_EQ(admin[i].at("MENU_NAME").toString(), expected[i].first);
        EXPECT_EQ(admin[i].at("FRAME_NAME").toString(), expected[i].second);
    }
    EXPECT_EQ(admin[0].at("IMAGE_INDEX").toInt(), 24);

    EXPECT_TRUE(menu(database, 2).empty()) << "inactive role with every right";
    // Role 3 is active but gets only two of the ten modules, which shows that each right is looked
    // at and not just the role.
    EXPECT_EQ(menu(database, 3), (std::vector<std::string>{"Заказы", "Клиенты"}))
        << "a refused right shows nothing";
    database.execute("update TBL_ROLE set A_STATUS = 2 where ID = 3");
    // The same role had two modules a moment ago, so the empty menu can come only from the changed
    // status.
    EXPECT_TRUE(menu(database, 3).empty()) << "any status other than 1";
    EXPECT_TRUE(menu(database, 99).empty());
}

TEST(Views, RolesAndDriversListTheirNamesOnePerLine) {
    TestDatabase database;
    const auto roles = database.select("select * from V_ROLES order by id");
    ASSERT_EQ(roles.size(), 3u);
    // The view gathers a role's modules into one text with a line break between names, in the same
    // order as the session's menu. Role 3 below likewise gives the two names that its menu shows.
    EXPECT_EQ(roles[0].at("MENUS").toString(),
              "Главная\nПользователи\nТип пользователя\nЗаказы\nКлиенты\nВодители\nРайоны\n"
              "Товар и Услуги\nОтчеты\nПлан доставок");
    EXPECT_EQ(roles[0].at("CRTUSRNM").toString(), "Администратор");
    EXPECT_EQ(roles[1].at("STSNM").toString(), "Неактивный");
    EXPECT_EQ(roles[2].at("MENUS").toString(), "Заказы\nКлиенты");

    // The drivers list's search.
    const auto drivers = database.select(
        "select *\n  from v_drivers\n where lower(nm) like lower(:p_searchedit) or "
        "lower(RGNM) like lower(:p_searchedit)",
        {{"p_searchedit", "%ЗАРЕЧ%"}});
    // The pattern is in capitals and matches through lower() on both sides, here by a region's
    // name and not the driver's. One parameter fills both places in the query.
    ASSERT_EQ(drivers.size(), 1u);
    // The match was on one region, yet the row still lists all of the driver's regions: the search
    // filters drivers, not the names gathered for them.
    EXPECT_EQ(drivers[0].at("RGNM").toString(), "Центральный\nЗаречный");
    EXPECT_EQ(drivers[0].at("CRUSRNM").toString(), "Администратор");
}

TEST(Views, ListSearchesOfTheReferenceFrames) {
    TestDatabase database;
    const std::pair<const char*, std::size_t> cases[] = {
        {"select * from V_USERS where lower(NM) like lower(:p_searchedit)", 1},
        {"select * from V_ROLES where lower(rolename) like lower(:p_searchedit)", 1},
        {"select * from v_regions where lower(nm) like lower(:p_searchedit) or lower(stsnm) like "
         "lower(:p_searchedit) order by id",
         1},
        {"select * from v_goods where lower(nm) like lower(:p_searchedit)", 1},
        {"select * from v_clients where lower(nm) like lower(:p_searchedit) or "
         "lower(cast(PINCD as varchar(300))) like lower(:p_searchedit)",
         1},
    };
    // Belongs to the cases above by position, so an added case needs its pattern at the same
    // index. The patterns are in capitals while the queries lower both sides, which tests the
    // folding of Cyrillic letters, Ё included.
    const char* searches[] = {"%АДМИН%", "%АДМИН%", "%СЕВЕР%", "%ВОДА%", "%ЁЖИК%"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(database.select(cases[i].first, {{"p_searchedit", searches[i]}}).size(),
                  cases[i].second)
            << cases[i].first;
    }
    const auto users = database.select("select * from V_USERS");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].at("ROLENAME").toString(), "Администратор");
    EXPECT_EQ(users[0].at("STSNM").toString(), "Активный");
    EXPECT_EQ(users[0].at("ROOT").toInt(), 1);
}

// Runs the register's query with dates from 2020 to 2040, wide enough to leave the choice to the
// search and the payment. A NULL search means no search at all, and "%%" matches every payment
// name. The order by id is added to the query's text so that the lists can be compared directly.
std::vector<int> orderIds(TestDatabase& database, db::Value search, const char* payment) {
    std::vector<int> ids;
    const auto rows = database.select(
        orders::ordersListSql() + " order by id",
        {{"p_edtfrom",
          db::Date{std::chrono::year{2020}, std::chrono::month{1}, std::chrono::day{1}}},
         {"p_edtedttoo",
          db::Date{std::chrono::year{2040}, std::chrono::month{1}, std::chrono::day{1}}},
         {"p_searchedit", search},
         {"p_type_payment", payment}});
    for (const Row& row : rows) {
        ids.push_back(row.at("ID").toInt());
    }
    return ids;
}

TEST(Views, OrdersSearchOfTheRegister) {
    TestDatabase database;
    EXPECT_EQ(orderIds(database, db::Null{}, "%%"), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The search text carries no percent signs, and part of a word is enough, as "заречн" shows
    // below; the payment is passed as a finished pattern with its own signs.
    EXPECT_EQ(orderIds(database, "смирнова", "%%"), (std::vector<int>{1, 2}));
    EXPECT_EQ(orderIds(database, "ПОЗВОНИТЬ", "%%"), (std::vector<int>{1}));  // remark
    EXPECT_EQ(orderIds(database, "заречн", "%%"), (std::vector<int>{3}));     // region
    EXPECT_EQ(orderIds(database, "нет", "%%"), (std::vector<int>{3}));        // not delivered
    EXPECT_EQ(orderIds(database, db::Null{}, "%Перечесление%"), (std::vector<int>{3}));
    EXPECT_EQ(orderIds(database, db::Null{}, "%Не указано%"), (std::vector<int>{4}));
    EXPECT_EQ(orderIds(database, db::Null{}, "%Бонус%"), (std::vector<int>{7}));

    // "е" and "ё" alike, either way round, in any case.
    database.execute(
        "update TB_ORDERS set REMARK = 'Ёлка у подъезда, звонок – Семён' where ID = 5");
    // Five spellings must find the one remark, which holds "Ёлка" and "Семён". "елка" tests a
    // plain е in the search against a stored ё, and "ЁЛКА" tests the capital.
    for (const char* search : {"елка", "ЁЛКА", "ёлка", "семен", "СЕМЁН"}) {
        EXPECT_EQ(orderIds(database, search, "%%"), (std::vector<int>{5})) << search;
    }
    const auto named = orderIds(database, "кузнецова", "%%");
    // Without this, two empty results would count as equal below and the test would pass with the
    // search finding nothing.
    EXPECT_FALSE(named.empty());
    EXPECT_EQ(orderIds(database, "КУЗНЁЦОВА", "%%"), named);
}

TEST(Views, OrdersCarryNamesAmountsAndTheDriverOfTheOrder) {
    TestDatabase database;
    const auto rows = database.select("select * from v_orders order by id");
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].at("ORDERSTS").toString(), "Да");
    EXPECT_EQ(rows[0].at("TYPE_PAYMENT").toString(), "Наличной");
    // The amount is the paid quantity times the price, so 2 x 150 gives 300.
    EXPECT_DOUBLE_EQ(rows[0].at("SUMMA").toDouble(), 300);  // 2 paid x 150
    EXPECT_EQ(rows[0].at("CRUSRNM").toString(), "Администратор");
    EXPECT_EQ(rows[0].at("PINCD_CL").toString(), "Д-001");
    EXPECT_EQ(rows[1].at("TYPE_PAYMENT").toString(), "Терминал");
    EXPECT_EQ(rows[2].at("ORDERSTS").toString(), "Нет");
    // Order 3 was recorded with driver 0: the client's driver stands in.
    EXPECT_EQ(rows[2].at("DRVNM").toString(), "Петров Иван Сергеевич");
    // A missing driver is replaced in the same way as the 0 of order 3, so both forms of "no
    // driver" show a name.
    EXPECT_EQ(rows[3].at("DRVNM").toString(), "Сидоров Олег Павлович");  // NULL driver

    // Sorted by date because the rows below are picked by position. An order with nothing paid has
    // to give a sum of 0.
    const auto history = database.select(
        "select * from v_orderslight where IDCLIENT = :id order by ORDERDT", {{"id", 5}});
    ASSERT_EQ(history.size(), 4u);
    EXPECT_DOUBLE_EQ(history[1].at("SUMMA").toDouble(), 0);    // 0 paid x 120
    EXPECT_DOUBLE_EQ(history[2].at("SUMMA").toDouble(), 500);  // 5 paid x 100
}

}  // namespace
}  // namespace test_support
