#include "host/formats.h"

#include <fmt/format.h>

#include <ctime>

namespace host {
namespace {

FormatSettings& defaults() {
    static FormatSettings settings;
    return settings;
}

}  // namespace

const FormatSettings& processFormats() {
    return defaults();
}

void setProcessFormats(const FormatSettings& settings) {
    defaults() = settings;
}

std::string formatDateTime(const std::string& pattern, const std::tm& time,
                           const FormatSettings& settings) {
    std::string out;
    std::size_t i = 0;
    const auto next = [&](const char* token) {
        const std::string_view view(token);
        if (pattern.compare(i, view.size(), view) == 0) {
            i += view.size();
            return true;
        }
        return false;
    };
    while (i < pattern.size()) {
        if (next("yyyy")) {
            out += fmt::format("{:04}", time.tm_year + 1900);
        } else if (next("yy")) {
            out += fmt::format("{:02}", (time.tm_year + 1900) % 100);
        } else if (next("dd")) {
            out += fmt::format("{:02}", time.tm_mday);
        } else if (next("mm")) {
            out += fmt::format("{:02}", time.tm_mon + 1);
        } else if (next("hh")) {
            out += fmt::format("{:02}", time.tm_hour);
        } else if (next("nn")) {
            out += fmt::format("{:02}", time.tm_min);
        } else if (next("ss")) {
            out += fmt::format("{:02}", time.tm_sec);
        } else {
            out.push_back(pattern[i] == '/' ? settings.dateSeparator : pattern[i]);
            ++i;
        }
    }
    return out;
}

std::string formatDate(const std::chrono::year_month_day& date, const FormatSettings& settings) {
    std::tm time{};
    time.tm_year = static_cast<int>(date.year()) - 1900;
    time.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    time.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    return formatDateTime(settings.shortDateFormat, time, settings);
}

std::string formatCurrency(double amount, const FormatSettings& settings) {
    std::string number = fmt::format("{:.2f}", amount);
    if (settings.decimalSeparator != '.') {
        for (char& c : number) {
            if (c == '.') {
                c = settings.decimalSeparator;
            }
        }
    }
    switch (settings.currencyFormat) {
        case 1:
            return number + settings.currencyString;
        case 2:
            return settings.currencyString + " " + number;
        case 3:
            return number + " " + settings.currencyString;
        default:
            return settings.currencyString + number;
    }
}

std::string currentTimeText(const FormatSettings& settings) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return formatDateTime("hh:nn", local, settings);
}

}  // namespace host
