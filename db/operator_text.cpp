#include "db/operator_text.h"

#include <array>
#include <string_view>
#include <vector>

#include "db/error.h"

namespace db {
namespace {

// Firebird error codes (ISC status codes) this layer tells apart.
constexpr std::intptr_t kForeignKey = 335544466;
constexpr std::intptr_t kLockConflict = 335544345;
constexpr std::intptr_t kDeadlock = 335544336;
constexpr std::intptr_t kNotNull = 335544347;
constexpr std::intptr_t kUserException = 335544517;

// The text of an exception the database raises on purpose ("exception 1", its name, its
// text, where it was raised): written for the people who work with the data.
std::string exceptionText(const std::string& message) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= message.size()) {
        auto end = message.find('\n', start);
        end = end == std::string::npos ? message.size() : end;
        std::string line = message.substr(start, end - start);
        if (line.starts_with('-')) {
            line.erase(0, 1);
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    std::string text;
    bool named = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const bool name =
            !line.empty() &&
            line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$") == std::string::npos;
        if (line.empty() || line.starts_with("At ") || (name && !named)) {
            named = named || name;
            continue;
        }
        text += text.empty() ? line : " " + line;
    }
    return text;
}

// The engine's texts for a value that does not fit its column; they come under several
// codes (a statement's parameter, a procedure's variable, a column), so they are found by
// the words of the message.
struct Wording {
    std::string_view found;
    const char* text;
};
constexpr std::array kWordings{
    Wording{"string right truncation",
            "Текст длиннее, чем может храниться в базе данных: сократите его."},
    Wording{"numeric value is out of range",
            "Число вне допустимого диапазона: введите меньшее значение."},
    Wording{"numeric overflow", "Число вне допустимого диапазона: введите меньшее значение."},
    Wording{"conversion error", "Значение не подходит для поля базы данных."},
    Wording{"*** null ***", "Не заполнено обязательное поле."},
};

}  // namespace

std::string operatorText(const Error& error) {
    // This layer's own texts (code 0) are written for the operator already.
    if (error.gdsCode() == 0) {
        return error.message();
    }
    if (error.isUniqueViolation()) {
        return "Такая запись уже есть в базе данных.";
    }
    for (const Wording& wording : kWordings) {
        if (error.message().find(wording.found) != std::string::npos) {
            return wording.text;
        }
    }
    if (error.gdsCode() == kUserException) {
        if (std::string text = exceptionText(error.message()); !text.empty()) {
            return text;
        }
    }
    switch (error.gdsCode()) {
        case kForeignKey:
            return "Запись связана с другими данными: изменить или удалить её нельзя.";
        case kLockConflict:
        case kDeadlock:
            return "Эту запись сейчас изменяет другой пользователь. Повторите действие позже.";
        case kNotNull:
            return "Значение не прошло проверку базы данных.";
        default:
            return "Ошибка базы данных: действие не выполнено. Повторите его или обратитесь к "
                   "администратору.";
    }
}

}  // namespace db
