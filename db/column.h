#pragma once

#include <string>

namespace db {

// The kind of a column as the database describes it.
enum class FieldType {
    SmallInt,
    Integer,
    BigInt,
    Numeric,    // NUMERIC/DECIMAL with digits after the point (Value holds db::Decimal)
    Double,     // FLOAT and DOUBLE PRECISION
    Text,       // VARCHAR
    FixedText,  // CHAR, read without trailing blanks
    DateOnly,   // DATE
    Time,       // read as text "hh:mm:ss"
    DateTime,   // TIMESTAMP
    Boolean,
    TextBlob,    // BLOB SUB_TYPE TEXT, read as text
    BinaryBlob,  // other BLOBs, read as raw bytes in a string
};

// A result column of a statement.
struct Column {
    std::string name;      // as the select list names it (the alias), upper-case unless quoted
    std::string field;     // the table column it comes from, if any
    std::string relation;  // the table or view it comes from, if any
    FieldType type = FieldType::Text;
    unsigned size = 0;  // characters for text, bytes otherwise
    int scale = 0;      // digits after the point for Numeric
    bool nullable = true;
};

}  // namespace db
