/*
 * Gives the calendar date of the local clock, unless a fixed day is set, which then wins until it
 * is cleared.
 */
#include "orders/today.h"

#include <chrono>
#include <ctime>

namespace orders {

namespace {

std::optional<db::Date>& fixedDay() {
    static std::optional<db::Date> day;
    return day;
}

}  // namespace

db::Date today() {
    if (fixedDay()) {
        return *fixedDay();
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: 124 and 0 make January 2024.
    return db::Date{std::chrono::year{local.tm_year + 1900},
                    std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                    std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

void setTodayForTesting(std::optional<db::Date> day) {
    fixedDay() = day;
}

}  // namespace orders
