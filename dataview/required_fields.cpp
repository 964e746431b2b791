/*
 * Walks an editor's required fields in order and returns the first whose shown text is blank; the
 * pointer leads into the caller's vector, so it must not outlive it.
 */
#include "dataview/required_fields.h"

namespace dataview {

const RequiredField* firstBlankField(const std::vector<RequiredField>& fields) {
    for (const auto& field : fields) {
        if (isBlank(field.control->displayText())) {
            return &field;
        }
    }
    return nullptr;
}

}  // namespace dataview
