/*
 * Uses the token lists from formula::parse in two independent ways: compileFormula turns each
 * token into the bytes the file format stores, and evaluateFormula runs the tokens on an operand
 * stack to get a number. Because operands come before their operator, both need a single pass from
 * front to back. Evaluation follows references into the sheet and parses the formula cells it
 * meets. One list of cells in progress is shared by the whole recursion and stops cycles.
 */
#include "xls/formula.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "xls/formula_parser.h"
#include "xls/sheet.h"
#include "xls/utf8.h"

namespace xls {
namespace {

using namespace formula;

void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// The row's relative flag travels in the column word too, not with the row: a fully relative
// reference to column B gives 0x0001 | 0xC000 = 0xC001, and $B$5 gives 0x0001.
unsigned columnField(int col, bool rowRelative, bool colRelative) {
    return static_cast<unsigned>(col) | (colRelative ? 0x4000u : 0u) | (rowRelative ? 0x8000u : 0u);
}

// Formula cells being evaluated, outermost first: a cell met again is a cycle.
using Visiting = std::vector<CellRef>;

double evaluate(const std::vector<Token>& tokens, const Sheet& sheet, Visiting& visiting);

// A missing cell, or a kind the switch does not list, counts as 0. A formula cell is parsed from
// its text and evaluated anew at each visit.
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
            // The list holds only the path now being evaluated, so two branches may use the same
            // cell without looking like a cycle. The parsed tokens live until the end of the next
            // statement, which keeps operand pointers into them valid.
            visiting.push_back(here);
            const double value = evaluate(parse(sheet.text(row, col)), sheet, visiting);
            visiting.pop_back();
            return value;
        }
        default:
            return 0;
    }
}

// Points into the token list, which must outlive the operand. A single reference carries both its
// value, for operators, and its area, for functions.
struct Operand {
    double value = 0;
    const CellRange* area = nullptr;  // set for areas and references inside functions
};

double evaluate(const std::vector<Token>& tokens, const Sheet& sheet, Visiting& visiting) {
    std::vector<Operand> stack;
    const auto pop = [&stack] {
        // Popping an empty stack yields 0, since back() on an empty vector is undefined.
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
            // The token order already carries the grouping, so parentheses change nothing here.
            case Token::paren:
                break;
            case Token::op: {
                if (token.opcode == tUminus) {
                    stack.push_back({-pop().value});
                    break;
                }
                // The right operand was pushed last and comes off first; swapping these two lines
                // would turn 7-2 into 2-7. Division by zero gives 0.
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
                    // Relies on the parser filling in the last row and column of a single
                    // reference as well. Booleans, text and blanks are passed over here, so COUNT
                    // over 5, "x" and TRUE is 1, whereas an operator takes TRUE as 1.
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
                // The numbers come from kFunctions in the parser. Whatever is not 0, 4, 5 or 6 is
                // treated as MAX, so a function added there needs a branch here. With nothing
                // taken, MIN and MAX give 0 in place of the starting infinities.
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

// SUM(A1:A3) becomes 25 00 00 02 00 00 C0 00 C0 for the area, then 42 01 04 00 for a call with one
// argument and function number 4.
std::vector<std::uint8_t> compileFormula(std::string_view formula) {
    std::vector<std::uint8_t> out;
    for (const Token& token : parse(formula)) {
        switch (token.kind) {
            case Token::number: {
                const double value = token.value;
                // Whole numbers from 0 to 65535 take 3 bytes and others 9, so 70000 and 2.5 go out
                // as tNum. A minus sign is a token of its own: -5 is tInt 5 followed by tUminus.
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
                // Counts UTF-16 units; the parser's limit of 255 keeps this within a byte. A
                // single unit above 0xFF makes the whole text two bytes per unit.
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
                // A plain reference is 0x24 as a function's range and 0x24 + 0x20 = 0x44 as a
                // value.
                out.push_back(
                    static_cast<std::uint8_t>(tRef + (token.valueClass ? kValueClass : 0)));
                put16(out, static_cast<unsigned>(token.range.firstRow));
                put16(out, columnField(token.range.firstCol, token.rowRelative[0],
                                       token.colRelative[0]));
                break;
            case Token::area:
                out.push_back(
                    static_cast<std::uint8_t>(tArea + (token.valueClass ? kValueClass : 0)));
                // Both rows come before both columns, unlike the corner order of the text.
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
    return evaluate(parse(formula), sheet, visiting);
}

}  // namespace xls
