#include "xls/formula.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "xls/cell_range.h"
#include "xls/error.h"
#include "xls/sheet.h"
#include "xls/utf8.h"

namespace xls {
namespace {

// Parsed-expression token ids.
constexpr std::uint8_t tAdd = 0x03, tSub = 0x04, tMul = 0x05, tDiv = 0x06, tUminus = 0x13,
                       tParen = 0x15, tStr = 0x17, tInt = 0x1E, tNum = 0x1F, tRef = 0x24,
                       tArea = 0x25, tFuncVar = 0x22;
constexpr std::uint8_t kValueClass = 0x20;  // added to a reference-class id

struct Function {
    std::string_view name;
    std::uint16_t index;  // the format's built-in function number
};
constexpr std::array<Function, 5> kFunctions = {
    {{"COUNT", 0}, {"SUM", 4}, {"AVERAGE", 5}, {"MIN", 6}, {"MAX", 7}}};

// One token in reverse Polish order, before encoding.
struct Token {
    enum Kind { number, text, ref, area, op, function, paren };
    explicit Token(Kind k, std::uint8_t code = 0) : kind(k), opcode(code) {}
    Kind kind;
    double value = 0;
    std::string str;
    CellRange range;  // ref: firstRow/firstCol only
    bool rowRelative[2] = {true, true};
    bool colRelative[2] = {true, true};
    std::uint8_t opcode;  // op
    int argc = 0;         // function
    std::uint16_t functionIndex = 0;
    bool valueClass = true;  // ref/area used as a value (not as a function's range)
};

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::vector<Token> parse() {
        expression(true);
        skipSpaces();
        if (pos_ != text_.size()) {
            fail("unexpected text");
        }
        return std::move(out_);
    }

private:
    [[noreturn]] void fail(std::string_view what) const {
        throw Error(fmt::format("Formula \"{}\": {} at position {}", text_, what, pos_ + 1));
    }
    void skipSpaces() {
        while (pos_ < text_.size() && text_[pos_] == ' ') {
            ++pos_;
        }
    }
    bool accept(char c) {
        skipSpaces();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void expression(bool valueClass) {
        term(valueClass);
        for (;;) {
            if (accept('+')) {
                term(true);
                out_.push_back(Token(Token::op, tAdd));
            } else if (accept('-')) {
                term(true);
                out_.push_back(Token(Token::op, tSub));
            } else {
                return;
            }
        }
    }
    void term(bool valueClass) {
        unary(valueClass);
        for (;;) {
            if (accept('*')) {
                unary(true);
                out_.push_back(Token(Token::op, tMul));
            } else if (accept('/')) {
                unary(true);
                out_.push_back(Token(Token::op, tDiv));
            } else {
                return;
            }
        }
    }
    void unary(bool valueClass) {
        if (accept('-')) {
            unary(true);
            out_.push_back(Token(Token::op, tUminus));
            return;
        }
        accept('+');
        primary(valueClass);
    }
    void primary(bool valueClass) {
        skipSpaces();
        if (pos_ >= text_.size()) {
            fail("missing operand");
        }
        const char c = text_[pos_];
        if (c == '(') {
            ++pos_;
            expression(true);
            if (!accept(')')) {
                fail("missing \")\"");
            }
            out_.push_back(Token(Token::paren));
        } else if (c == '"') {
            stringLiteral();
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            numberLiteral();
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '$') {
            nameOrReference(valueClass);
        } else {
            fail("unexpected character");
        }
    }
    void stringLiteral() {
        ++pos_;
        std::string value;
        for (;;) {
            if (pos_ >= text_.size()) {
                fail("unterminated text");
            }
            if (text_[pos_] == '"') {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                    value += '"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            value += text_[pos_++];
        }
        if (toUtf16(value).size() > 255) {
            fail("text longer than 255 characters");
        }
        Token token(Token::text);
        token.str = std::move(value);
        out_.push_back(std::move(token));
    }
    void numberLiteral() {
        double value = 0;
        const auto [end, error] =
            std::from_chars(text_.data() + pos_, text_.data() + text_.size(), value);
        if (error != std::errc{}) {
            fail("bad number");
        }
        pos_ = static_cast<std::size_t>(end - text_.data());
        Token token(Token::number);
        token.value = value;
        out_.push_back(token);
    }
    // Reads "$A$1" style; returns false (position unchanged) when the text is no reference.
    bool cellReference(int& row, int& col, bool& rowRelative, bool& colRelative) {
        const std::size_t start = pos_;
        colRelative = !(pos_ < text_.size() && text_[pos_] == '$' && ++pos_);
        col = 0;
        int letters = 0;
        while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) {
            col = col * 26 + (std::toupper(static_cast<unsigned char>(text_[pos_])) - 'A' + 1);
            ++letters;
            ++pos_;
        }
        rowRelative = !(pos_ < text_.size() && text_[pos_] == '$' && ++pos_);
        row = 0;
        int digits = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            row = row * 10 + (text_[pos_] - '0');
            ++digits;
            ++pos_;
            if (row > Sheet::kMaxRows) {
                break;
            }
        }
        if (letters == 0 || letters > 3 || digits == 0 || row < 1 || row > Sheet::kMaxRows ||
            col > Sheet::kMaxColumns ||
            (pos_ < text_.size() &&
             (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '('))) {
            pos_ = start;
            return false;
        }
        row -= 1;
        col -= 1;
        return true;
    }
    void nameOrReference(bool valueClass) {
        Token token(Token::ref);
        int row = 0, col = 0;
        if (cellReference(row, col, token.rowRelative[0], token.colRelative[0])) {
            token.range = {row, row, col, col};
            token.valueClass = valueClass;
            if (accept(':')) {
                skipSpaces();
                if (!cellReference(row, col, token.rowRelative[1], token.colRelative[1])) {
                    fail("bad area");
                }
                token.kind = Token::area;
                token.range.lastRow = row;
                token.range.lastCol = col;
                if (token.range.firstRow > row) {  // G10:G2 means G2:G10
                    std::swap(token.range.firstRow, token.range.lastRow);
                    std::swap(token.rowRelative[0], token.rowRelative[1]);
                }
                if (token.range.firstCol > col) {
                    std::swap(token.range.firstCol, token.range.lastCol);
                    std::swap(token.colRelative[0], token.colRelative[1]);
                }
            }
            out_.push_back(token);
            return;
        }
        std::string name;
        while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) {
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++])));
        }
        const Function* function = nullptr;
        for (const auto& candidate : kFunctions) {
            if (candidate.name == name) {
                function = &candidate;
            }
        }
        if (!function || !accept('(')) {
            fail(fmt::format("unknown name \"{}\"", name));
        }
        int argc = 0;
        if (!accept(')')) {
            do {
                expression(false);
                ++argc;
            } while (accept(','));
            if (!accept(')')) {
                fail("missing \")\"");
            }
        }
        Token call(Token::function);
        call.argc = argc;
        call.functionIndex = function->index;
        out_.push_back(call);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<Token> out_;
};

void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

unsigned columnField(int col, bool rowRelative, bool colRelative) {
    return static_cast<unsigned>(col) | (colRelative ? 0x4000u : 0u) | (rowRelative ? 0x8000u : 0u);
}

// Formula cells being evaluated, outermost first: a cell met again is a cycle.
using Visiting = std::vector<CellRef>;

double evaluate(const std::vector<Token>& tokens, const Sheet& sheet, Visiting& visiting);

double cellValue(const Sheet& sheet, int row, int col, Visiting& visiting) {
    const Cell* found = sheet.cell(row, col);
    if (!found) {
        return 0;
    }
    switch (found->kind()) {
        case CellKind::number:
        case CellKind::date:
            return found->number();
        case CellKind::boolean:
            return found->boolean() ? 1 : 0;
        case CellKind::formula: {
            const CellRef here{row, col};
            if (std::find(visiting.begin(), visiting.end(), here) != visiting.end()) {
                return 0;
            }
            visiting.push_back(here);
            const double value = evaluate(Parser(sheet.text(row, col)).parse(), sheet, visiting);
            visiting.pop_back();
            return value;
        }
        default:
            return 0;
    }
}

struct Operand {
    double value = 0;
    const CellRange* area = nullptr;  // set for areas and references inside functions
};

double evaluate(const std::vector<Token>& tokens, const Sheet& sheet, Visiting& visiting) {
    std::vector<Operand> stack;
    const auto pop = [&stack] {
        if (stack.empty()) {
            return Operand{};
        }
        Operand top = stack.back();
        stack.pop_back();
        return top;
    };
    for (const Token& token : tokens) {
        switch (token.kind) {
            case Token::number:
                stack.push_back({token.value});
                break;
            case Token::text:
                stack.push_back({0});
                break;
            case Token::ref:
            case Token::area: {
                Operand operand{0, &token.range};
                if (token.kind == Token::ref) {
                    operand.value =
                        cellValue(sheet, token.range.firstRow, token.range.firstCol, visiting);
                }
                stack.push_back(operand);
                break;
            }
            case Token::paren:
                break;
            case Token::op: {
                if (token.opcode == tUminus) {
                    stack.push_back({-pop().value});
                    break;
                }
                const double right = pop().value;
                const double left = pop().value;
                const double result = token.opcode == tAdd   ? left + right
                                      : token.opcode == tSub ? left - right
                                      : token.opcode == tMul ? left * right
                                      : right != 0           ? left / right
                                                             : 0;
                stack.push_back({result});
                break;
            }
            case Token::function: {
                double sum = 0, count = 0;
                double low = INFINITY, high = -INFINITY;
                const auto take = [&](double value) {
                    sum += value;
                    count += 1;
                    low = std::min(low, value);
                    high = std::max(high, value);
                };
                for (int i = 0; i < token.argc; ++i) {
                    const Operand arg = pop();
                    if (!arg.area) {
                        take(arg.value);
                        continue;
                    }
                    for (int r = arg.area->firstRow; r <= arg.area->lastRow; ++r) {
                        for (int c = arg.area->firstCol; c <= arg.area->lastCol; ++c) {
                            const CellKind kind = sheet.kind(r, c);
                            if (kind == CellKind::number || kind == CellKind::date ||
                                kind == CellKind::formula) {
                                take(cellValue(sheet, r, c, visiting));
                            }
                        }
                    }
                }
                const double result = token.functionIndex == 0   ? count
                                      : token.functionIndex == 4 ? sum
                                      : token.functionIndex == 5 ? (count > 0 ? sum / count : 0)
                                      : token.functionIndex == 6 ? (count > 0 ? low : 0)
                                                                 : (count > 0 ? high : 0);
                stack.push_back({result});
                break;
            }
        }
    }
    return stack.empty() ? 0 : stack.back().value;
}

}  // namespace

std::vector<std::uint8_t> compileFormula(std::string_view formula) {
    std::vector<std::uint8_t> out;
    for (const Token& token : Parser(formula).parse()) {
        switch (token.kind) {
            case Token::number: {
                const double value = token.value;
                if (value >= 0 && value <= 65535 && std::floor(value) == value) {
                    out.push_back(tInt);
                    put16(out, static_cast<unsigned>(value));
                } else {
                    out.push_back(tNum);
                    std::array<std::uint8_t, 8> bytes{};
                    std::memcpy(bytes.data(), &value, 8);
                    out.insert(out.end(), bytes.begin(), bytes.end());
                }
                break;
            }
            case Token::text: {
                const std::u16string units = toUtf16(token.str);
                const bool wide =
                    std::any_of(units.begin(), units.end(), [](char16_t c) { return c > 0xFF; });
                out.push_back(tStr);
                out.push_back(static_cast<std::uint8_t>(units.size()));
                out.push_back(wide ? 1 : 0);
                for (char16_t unit : units) {
                    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
                    if (wide) {
                        out.push_back(static_cast<std::uint8_t>(unit >> 8));
                    }
                }
                break;
            }
            case Token::ref:
                out.push_back(
                    static_cast<std::uint8_t>(tRef + (token.valueClass ? kValueClass : 0)));
                put16(out, static_cast<unsigned>(token.range.firstRow));
                put16(out, columnField(token.range.firstCol, token.rowRelative[0],
                                       token.colRelative[0]));
                break;
            case Token::area:
                out.push_back(
                    static_cast<std::uint8_t>(tArea + (token.valueClass ? kValueClass : 0)));
                put16(out, static_cast<unsigned>(token.range.firstRow));
                put16(out, static_cast<unsigned>(token.range.lastRow));
                put16(out, columnField(token.range.firstCol, token.rowRelative[0],
                                       token.colRelative[0]));
                put16(out,
                      columnField(token.range.lastCol, token.rowRelative[1], token.colRelative[1]));
                break;
            case Token::op:
                out.push_back(token.opcode);
                break;
            case Token::paren:
                out.push_back(tParen);
                break;
            case Token::function:
                out.push_back(tFuncVar + kValueClass);
                out.push_back(static_cast<std::uint8_t>(token.argc));
                put16(out, token.functionIndex);
                break;
        }
    }
    return out;
}

double evaluateFormula(std::string_view formula, const Sheet& sheet) {
    Visiting visiting;
    return evaluate(Parser(formula).parse(), sheet, visiting);
}

}  // namespace xls
