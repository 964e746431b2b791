/*
 * Joins a header's or footer's three parts into one string with "&L", "&C" and "&R" marks, and
 * splits such a string again.
 */
#include "xls/page_setup.h"

namespace xls {

std::string HeaderFooter::encoded() const {
    std::string text;
    if (!left.empty()) {
        text += "&L" + left;
    }
    if (!center.empty()) {
        text += "&C" + center;
    }
    if (!right.empty()) {
        text += "&R" + right;
    }
    return text;
}

HeaderFooter HeaderFooter::decode(const std::string& text) {
    HeaderFooter parts;
    std::string* current = &parts.center;  // text before any section code is centred
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Codes are consumed in pairs, so in "&&L" the L stays plain text instead of starting the
        // left part. A lone "&" at the end is kept as text.
        if (text[i] == '&' && i + 1 < text.size()) {
            const char code = text[i + 1];
            if (code == 'L' || code == 'C' || code == 'R') {
                current = code == 'L' ? &parts.left : code == 'C' ? &parts.center : &parts.right;
                ++i;
                continue;
            }
            *current += text.substr(i, 2);  // keep other codes, "&&" included, as they are
            ++i;
            continue;
        }
        *current += text[i];
    }
    return parts;
}

}  // namespace xls
