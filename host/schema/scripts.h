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

// The scripts that build a new database, in the order they run: tables, functions,
// views, procedures, seed rows.
std::span<const Script> scripts();

}  // namespace host::schema
