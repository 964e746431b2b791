/*
 * Turns formula text into tokens in reverse Polish order. Each precedence level is a method that
 * calls the next tighter one, from expression through term and unary to primary, and appends its
 * operator only after the operands have been emitted. Parentheses and function arguments lead back
 * to expression. The methods share one position and one output list and read from left to right;
 * only cellReference steps back, when a name turns out to be no reference. The first thing that
 * cannot be read throws, so no partial list gets out.
 */
#include "xls/formula_parser.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "xls/error.h"
#include "xls/sheet.h"
#include "xls/utf8.h"

namespace xls::formula {
namespace {

struct Function {
    std::string_view name;
    std::uint16_t index;  // the format's built-in function number
};
// Names must be in capitals, because the parser capitalises what it reads before comparing. The
// number goes into the file and also selects the evaluator's calculation.
constexpr std::array<Function, 5> kFunctions = {
    {{"COUNT", 0}, {"SUM", 4}, {"AVERAGE", 5}, {"MIN", 6}, {"MAX", 7}}};

// Recursive descent over the text, emitting tokens in reverse Polish order.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    // Works once per Parser, since it moves the output away. The check after the expression
    // rejects leftovers, such as the second number in "1 2".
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
    // Spaces are skipped even when the character does not match, so pos_ can move on a false
    // result.
    bool accept(char c) {
        skipSpaces();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Looping, rather than recursing on the right, makes operators left associative: 8-3-2 emits 8
    // 3 - 2 - and gives 3, not 7.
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
    // Binds tighter than * and /, so -2*3 emits 2, tUminus, 3, tMul. The minus case calls itself,
    // which allows --5; a leading plus leaves no token.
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
                // A doubled quote stands for one character of the text: "a""b" yields a"b.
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
        // Measured in UTF-16 units because compileFormula stores that count in one byte.
        if (toUtf16(value).size() > 255) {
            fail("text longer than 255 characters");
        }
        Token token(Token::text);
        token.str = std::move(value);
        out_.push_back(std::move(token));
    }
    void numberLiteral() {
        double value = 0;
        // from_chars ignores the locale, so the decimal separator is a dot, and it accepts
        // exponents such as 1e3. A lone "." or a number too large for a double comes back as an
        // error.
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
        // The trailing ++pos_ consumes the "$" and is nonzero afterwards, so the bracket is true
        // exactly when a "$" was there.
        colRelative = !(pos_ < text_.size() && text_[pos_] == '$' && ++pos_);
        col = 0;
        int letters = 0;
        while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) {
            // Letters act as digits from 1 to 26: AB is 1 * 26 + 2 = 28, which becomes index 27
            // below.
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
            // Stops before a long run of digits can overflow row; the range check below then
            // rejects it.
            if (row > Sheet::kMaxRows) {
                break;
            }
        }
        // A letter, digit or "(" right behind the digits means a longer name, such as LOG10( or
        // A1B. Only pos_ is restored: the output arguments hold leftovers when this returns false.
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
            // A single cell is stored as a one-cell area, because the evaluator loops from first
            // to last inside functions.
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
                // Here row and col still hold the second corner. Rows and columns are ordered
                // separately, and each "$" moves with its own coordinate: B$10:A2 becomes A2:B$10.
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
        // A known name without "(" fails the same way. So does A0, which cellReference refused
        // because rows start at 1.
        if (!function || !accept('(')) {
            fail(fmt::format("unknown name \"{}\"", name));
        }
        int argc = 0;
        // The empty list is tested first because expression would demand an operand; SUM() gives
        // argc 0.
        if (!accept(')')) {
            do {
                // Passing false lets a bare reference or area keep the reference class, so that
                // the function receives cells and not one value.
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

}  // namespace

std::vector<Token> parse(std::string_view text) {
    return Parser(text).parse();
}

}  // namespace xls::formula
