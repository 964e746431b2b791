#include "dataview/required_fields.h"

namespace dataview {

namespace {
constexpr const char* kBlanks = " \t\r\n";
}  // namespace

bool isBlank(const std::string& text) {
    return text.find_first_not_of(kBlanks) == std::string::npos;
}

std::string trimmedText(const std::string& text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

const RequiredField* firstBlankField(const std::vector<RequiredField>& fields) {
    for (const auto& field : fields) {
        if (isBlank(field.control->displayText())) {
            return &field;
        }
    }
    return nullptr;
}

}  // namespace dataview
