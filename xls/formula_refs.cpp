// Row references in formula texts, rewritten when rows are copied, inserted or deleted.
#include "xls/formula_refs.h"

#include <cctype>

namespace xls {
namespace {

bool isLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool isNamePart(char c) {
    return isLetter(c) || isDigit(c) || c == '_' || c == '.';
}

// A reference "$AB$12" starting at `pos`: where its row digits start and end, or nothing.
struct RefSpan {
    std::size_t rowStart = 0;  // first digit
    std::size_t end = 0;       // one past the last digit
    bool rowAbsolute = false;
};

bool matchRef(std::string_view text, std::size_t pos, RefSpan& span) {
    std::size_t at = pos;
    if (at < text.size() && text[at] == '$') {
        ++at;
    }
    const std::size_t letters = at;
    while (at < text.size() && isLetter(text[at])) {
        ++at;
    }
    if (at == letters || at - letters > 3) {
        return false;
    }
    span.rowAbsolute = at < text.size() && text[at] == '$';
    if (span.rowAbsolute) {
        ++at;
    }
    span.rowStart = at;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    if (at == span.rowStart) {
        return false;
    }
    // "LOG10(" is a function and "A1B" a name, not references.
    if (at < text.size() && (isNamePart(text[at]) || text[at] == '(')) {
        return false;
    }
    span.end = at;
    return true;
}

}  // namespace

std::string rewriteFormulaRows(std::string_view formula,
                               const std::function<int(const FormulaRef&)>& newRow) {
    std::string out;
    out.reserve(formula.size() + 8);
    std::size_t pos = 0;
    while (pos < formula.size()) {
        const char c = formula[pos];
        if (c == '"' || c == '\'') {  // quoted text or sheet name; a doubled quote is one
            const std::size_t start = pos++;
            while (pos < formula.size()) {
                if (formula[pos] == c && (pos + 1 >= formula.size() || formula[pos + 1] != c)) {
                    ++pos;
                    break;
                }
                pos += formula[pos] == c ? 2 : 1;
            }
            out.append(formula.substr(start, pos - start));
            continue;
        }
        const bool startsToken = pos == 0 || !isNamePart(formula[pos - 1]);
        const bool otherSheet = pos > 0 && formula[pos - 1] == '!';
        RefSpan span;
        if (startsToken && (c == '$' || isLetter(c)) && matchRef(formula, pos, span)) {
            out.append(formula.substr(pos, span.rowStart - pos));
            const std::string_view digits = formula.substr(span.rowStart, span.end - span.rowStart);
            if (otherSheet) {
                out.append(digits);
            } else {
                const int row = std::stoi(std::string(digits)) - 1;
                out.append(std::to_string(newRow({row, span.rowAbsolute}) + 1));
            }
            pos = span.end;
            continue;
        }
        // Skip the rest of a name or number so that its tail is not taken for a reference.
        if (isNamePart(c)) {
            while (pos < formula.size() && isNamePart(formula[pos])) {
                out.push_back(formula[pos++]);
            }
            continue;
        }
        out.push_back(c);
        ++pos;
    }
    return out;
}

}  // namespace xls
