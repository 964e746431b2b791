#include "dataview/required_fields.h"

namespace dataview {

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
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
