/*
 * Turns a delivery plan into columns and text rows for three tables: the clients of a day, the
 * load per driver, and the load per driver and day. Each table has one function for its columns
 * and one for its rows, and the two must list their cells in the same order. The load tables count
 * just the rows whose state passes loadsBottles, while the day table shows all states and can be
 * narrowed by a search. Drivers are named through driverName in all three, so clients without a
 * driver fall into one common group.
 */
#include "plan/plan_tables.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <tuple>

#include "dataview/blank_text.h"
#include "dataview/date_text.h"
#include "db/text.h"

namespace plan {
namespace {

using namespace std::chrono;
using Column = dataview::TextTable::Column;
constexpr auto kInteger = xls::ColumnKind::integer;

// Case and е/ё ignored, as the registers' searches.
std::string folded(std::string_view text) {
    std::string result = db::foldCase(text);
    // Each "ё" left after case folding becomes "е", so "зелёная" and "зеленая" are found by the
    // same search. Searching on from the same position is enough, since the replacement cannot
    // match again.
    for (std::size_t at = result.find("ё"); at != std::string::npos; at = result.find("ё", at)) {
        result.replace(at, std::string_view("ё").size(), "е");
    }
    return result;
}

// Puts the reason in brackets, as in "пропуск (отпуск)". Without a reason the text stays as it is,
// with no empty brackets.
std::string withReason(std::string text, const std::string& reason) {
    return reason.empty() ? text : text + " (" + reason + ")";
}

std::string lastOrderText(const schedule::ClientBalance& balance) {
    // A client without a last order gets an empty cell, not a zero count.
    if (!balance.lastOrder) {
        return {};
    }
    return dataview::dateText(*balance.lastOrder) + ", " + std::to_string(balance.lastBottles) +
           " бут.";
}

// The indexes 0, 1 and 2 are driver, region and client, as dayRows fills them. Moving those
// columns means changing this comparison.
bool byDriverRegionClient(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return std::tie(a[0], a[1], a[2]) < std::tie(b[0], b[1], b[2]);
}

}  // namespace

std::string stateText(const schedule::PlanRow& row) {
    switch (row.state) {
        case schedule::PlanState::Planned:
            return "запланировано";
        case schedule::PlanState::HasOrder:
            return "заказ есть";
        case schedule::PlanState::OrderGone:
            return "заказ удалён";
        case schedule::PlanState::Paused:
            // Both parts are optional: without an end date the text is just "пауза", and a reason
            // is added in brackets after either form.
            return withReason(
                row.pausedUntil ? "пауза до " + dataview::dateText(*row.pausedUntil) : "пауза",
                row.reason);
        case schedule::PlanState::Skipped:
            return withReason("пропуск", row.reason);
    }
    // Reached only for a value outside the listed states, which gives an empty text.
    return {};
}

std::string driverName(const schedule::ClientSchedule& schedule) {
    return schedule.driver.empty() ? "Без водителя" : schedule.driver;
}

// The order must match the texts built in dayRows. The last two columns, client ID and state code,
// have no caption and carry the extra flag; they must stay behind the eleven captioned ones,
// because the search there counts on it.
std::vector<Column> dayColumns() {
    return {{field::kDriver, "ВОДИТЕЛЬ"},
            {field::kRegion, "РАЙОН"},
            {field::kClient, "КЛИЕНТ"},
            {field::kContract, "НОМЕР ДОГОВОРА"},
            {field::kAddress, "АДРЕС"},
            {field::kPhone, "КОНТАКТЫ (ТЕЛ)"},
            {field::kBottles, "БУТЫЛЕЙ ПО ГРАФИКУ", kInteger},
            {field::kBalance, "ОСТАТОК ПО ДОГОВОРУ", kInteger},
            {field::kEmpties, "ОСТАТОК ПУСТОЙ ТАРЫ", kInteger},
            {field::kLastOrder, "ПОСЛЕДНИЙ ЗАКАЗ"},
            {field::kState, "СОСТОЯНИЕ"},
            {field::kClientId, "", kInteger, true},
            {field::kStateCode, "", kInteger, true}};
}

std::vector<std::vector<std::string>> dayRows(
    const schedule::Plan& plan, const std::map<int, schedule::ClientBalance>& balances,
    const std::string& search) {
    // A blank search becomes an empty string, which switches the filter off below.
    const std::string wanted = dataview::isBlank(search) ? "" : folded(dataview::trimmed(search));
    std::vector<std::vector<std::string>> rows;
    for (const schedule::PlanRow& row : plan.rows) {
        // row.schedule is an index into plan.schedules, so the rows are valid only together with
        // the plan they came from.
        const schedule::ClientSchedule& s = plan.schedules[row.schedule];
        const auto balance = balances.find(s.clientId);
        const schedule::ClientBalance none;
        // A client missing from the balances is still listed, with the values of a default
        // ClientBalance. The reference may point to none, which lives until the end of this pass.
        const schedule::ClientBalance& b = balance == balances.end() ? none : balance->second;
        std::vector<std::string> texts{driverName(s),
                                       s.region,
                                       s.client,
                                       s.pincd,
                                       s.address,
                                       s.phone,
                                       std::to_string(s.bottles),
                                       std::to_string(b.bottles),
                                       std::to_string(b.empties),
                                       lastOrderText(b),
                                       stateText(row),
                                       std::to_string(s.clientId),
                                       std::to_string(static_cast<int>(row.state))};
        // Looks in the first eleven texts and leaves out the client ID and the state code, so a
        // typed number does not match a value without a caption. Each cell is tested on its own:
        // "пауза" finds paused clients, but a phrase running across two cells finds nothing.
        if (!wanted.empty() &&
            std::ranges::none_of(texts.begin(), texts.begin() + 11, [&](const std::string& text) {
                return folded(text).find(wanted) != std::string::npos;
            })) {
            continue;
        }
        rows.push_back(std::move(texts));
    }
    // Sorting comes after filtering, and being stable it keeps the plan's order for rows with
    // equal driver, region and client.
    std::ranges::stable_sort(rows, byDriverRegionClient);
    return rows;
}

std::vector<Column> loadColumns() {
    return {{field::kDriver, "ВОДИТЕЛЬ"},
            {"ORDERS", "ДОСТАВОК", kInteger},
            {field::kBottles, "К ЗАГРУЗКЕ", kInteger}};
}

std::vector<std::vector<std::string>> loadRows(const schedule::Plan& plan) {
    std::map<std::string, std::pair<long long, long long>> byDriver;
    for (const schedule::PlanRow& row : plan.rows) {
        if (schedule::loadsBottles(row.state)) {
            // A driver met for the first time starts at zero deliveries and zero bottles. Two
            // loading rows of 3 and 5 bottles end as 2 and 8.
            auto& [deliveries, bottles] = byDriver[driverName(plan.schedules[row.schedule])];
            ++deliveries;
            bottles += plan.schedules[row.schedule].bottles;
        }
    }
    std::vector<std::vector<std::string>> rows;
    // The map yields the drivers in the order of their names, so no separate sort is needed.
    for (const auto& [driver, load] : byDriver) {
        rows.push_back({driver, std::to_string(load.first), std::to_string(load.second)});
    }
    return rows;
}

std::vector<Column> weekColumns(const schedule::Plan& plan) {
    // Starts with Sunday because c_encoding numbers the days from Sunday as 0.
    static constexpr std::array<const char*, 7> kWeekdays{"вс", "пн", "вт", "ср", "чт", "пт", "сб"};
    std::vector<Column> columns{{field::kDriver, "ВОДИТЕЛЬ"}};
    int index = 0;
    // Both ends are included, so a plan of seven days gives the fields D0 to D6. The numbers count
    // from the plan's first day, whatever weekday that is.
    for (sys_days day{plan.first}; day <= sys_days{plan.last}; day += days{1}, ++index) {
        const std::string date = dataview::dateText(db::Date{day});
        columns.push_back(
            {"D" + std::to_string(index),
             std::string(kWeekdays[weekday{day}.c_encoding()]) + " " + date.substr(0, 5),
             kInteger});
    }
    return columns;
}

std::vector<std::vector<std::string>> weekRows(const schedule::Plan& plan) {
    // The difference leaves out one end, hence the 1: from Monday to the following Sunday it is 6,
    // which makes 7 days.
    const auto dayCount =
        static_cast<std::size_t>((sys_days{plan.last} - sys_days{plan.first}).count() + 1);
    std::map<std::string, std::vector<long long>> byDriver;
    std::vector<long long> total(dayCount, 0);
    for (const schedule::PlanRow& row : plan.rows) {
        // Tested before the driver is entered in the map, so a driver with nothing to load gets no
        // line.
        if (!schedule::loadsBottles(row.state)) {
            continue;
        }
        const schedule::ClientSchedule& s = plan.schedules[row.schedule];
        // Creates a list of zeros, one per day, at the driver's first row and returns the existing
        // list afterwards.
        auto& bottles = byDriver.try_emplace(driverName(s), dayCount, 0).first->second;
        const auto day =
            static_cast<std::size_t>((sys_days{row.day} - sys_days{plan.first}).count());
        // The day number is the distance from plan.first and is used directly as an index, so each
        // row's day must lie within the plan's range. It also matches the D number in weekColumns.
        bottles[day] += s.bottles;
        total[day] += s.bottles;
    }
    std::vector<std::vector<std::string>> rows;
    const auto rowOf = [](const std::string& name, const std::vector<long long>& bottles) {
        std::vector<std::string> texts{name};
        for (const long long count : bottles) {
            texts.push_back(std::to_string(count));
        }
        return texts;
    };
    for (const auto& [driver, bottles] : byDriver) {
        rows.push_back(rowOf(driver, bottles));
    }
    // Added after the drivers so that it stays last. It is present even when nobody loads
    // anything, and then shows zeros.
    rows.push_back(rowOf("Итого", total));
    return rows;
}

}  // namespace plan
