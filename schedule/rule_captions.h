#pragma once

#include <array>
#include <string_view>

#include "schedule/planned_dates.h"

namespace schedule {

// A schedule's rule as the client editor names it.
struct RuleCaption {
    RuleKind kind;
    std::string_view caption;
};

// Every rule in the order the editor offers them.
inline constexpr std::array kRuleCaptions = {
    RuleCaption{RuleKind::OnCall, "По звонку"},
    RuleCaption{RuleKind::Weekly, "Каждую неделю"},
    RuleCaption{RuleKind::EveryNWeeks, "Раз в N недель"},
    RuleCaption{RuleKind::EveryNDays, "Раз в N дней"},
    RuleCaption{RuleKind::MonthlyDay, "Число месяца"},
    RuleCaption{RuleKind::MonthlyWeekday, "День недели месяца"},
};

}  // namespace schedule
