#pragma once

#include <span>
#include <string_view>

namespace host::schema {

// One SQL script of the database schema, in isql form (statements end with ';', procedure
// bodies are wrapped in SET TERM).
struct Script {
    std::string_view name;  // file name in host/schema/
    std::string_view text;
};

// One numbered step of the schema (steps/NNNN_words.sql): tables, columns, indexes,
// generators, rows. Applied once, in one transaction together with its record.
struct Step {
    int number = 0;         // 1, 2, ... without gaps
    std::string_view name;  // file name in host/schema/steps/
    std::string_view text;
};

// The views, procedures and functions, in the order they are created: functions, views,
// procedures. Re-created from these on every upgrade that finds them changed.
std::span<const Script> codeScripts();

// Every step, in order.
std::span<const Step> steps();

// A digest of codeScripts(): the database records the one its code was made from.
std::string_view codeHash();

}  // namespace host::schema
