#pragma once

// Formula text parsed into tokens in reverse Polish order; the encoder and the evaluator
// in formula.cpp work on these.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xls/cell_range.h"

namespace xls::formula {

// Parsed-expression token ids.
inline constexpr std::uint8_t tAdd = 0x03, tSub = 0x04, tMul = 0x05, tDiv = 0x06, tUminus = 0x13,
                              tParen = 0x15, tStr = 0x17, tInt = 0x1E, tNum = 0x1F, tRef = 0x24,
                              tArea = 0x25, tFuncVar = 0x22;
inline constexpr std::uint8_t kValueClass = 0x20;  // added to a reference-class id

// One token before encoding.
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

// Parses a formula (without "="); throws Error naming the position of what it cannot read.
std::vector<Token> parse(std::string_view text);

}  // namespace xls::formula
