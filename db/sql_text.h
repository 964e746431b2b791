#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// SQL with `:name` parameters turned into Firebird's positional `?` markers.
struct RewrittenSql {
    std::string sql;                 // the text with every `:name` replaced by `?`
    std::vector<std::string> names;  // distinct names, upper-case, in order of first use
    std::vector<std::size_t> slots;  // for each `?` in order, its index in `names`
};

// Replaces `:name` markers (letters, digits, `_`, `$`; starting with a letter or `_`) by `?`.
// Names are case-insensitive and may repeat; `:Old_ID` is simply the name OLD_ID. Markers
// inside string literals, quoted identifiers and comments are left alone.
RewrittenSql rewriteParameters(std::string_view sql);

// Upper-cases the ASCII letters of a name (parameter and field names are ASCII).
std::string upperName(std::string_view name);
// True when the names are equal without regard to ASCII case (upperName(a) == upperName(b),
// without making either).
bool sameName(std::string_view a, std::string_view b);

// Splits a list of names separated by ';' or ',' ("ID; NM"), dropping blanks around them.
std::vector<std::string> splitNames(std::string_view list);

// Finds string literals, quoted identifiers and comments, which parameter rewriting and
// script splitting must step over.
class SqlScanner {
public:
    explicit SqlScanner(std::string_view sql) : sql_(sql) {}
    // Length of the literal or comment that starts at `pos`, or 0 when none starts there.
    std::size_t quotedLengthAt(std::size_t pos) const;

private:
    std::string_view sql_;
};

}  // namespace db
