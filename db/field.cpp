/*
 * Links a field to the active record of its query: reads and writes are passed on to the Query,
 * while the field adds its own type, scale and display format.
 */
#include "db/field.h"

#include "db/query.h"
#include "db/sql_text.h"

namespace db {

Field::Field(Query& query, std::string name, FieldKind kind)
    : query_(query), name_(std::move(name)), kind_(kind) {}

Value Field::value() const {
    return query_.activeValue(index_);
}

void Field::setValue(Value value) {
    query_.setFieldValue(*this, std::move(value));
}

// A handler that wants the usual text must call formattedText, because calling displayText would
// enter the handler again.
std::string Field::displayText() const {
    if (onGetText) {
        return onGetText(*this);
    }
    return formattedText(value());
}

std::string Field::formattedText(const Value& v) const {
    return defaultDisplayText(v, displayFormat_, query_.separators);
}

// NULL passes through unconverted for every field type.
Value Field::coerce(Value v) const {
    if (v.isNull()) {
        return v;
    }
    switch (type_) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::BigInt:
            return v.toInt64();
        case FieldType::Numeric:
            return v.toDecimal(scale_);
        case FieldType::Double:
            return v.toDouble();
        case FieldType::DateOnly:
            return v.toDate();
        case FieldType::DateTime:
            return v.toTimestamp();
        case FieldType::Boolean:
            return v.toBool();
        case FieldType::Text:
        case FieldType::FixedText:
        case FieldType::TextBlob:
        // readSlot delivers TIME columns as "hh:mm:ss" strings, so Time is handled as text.
        case FieldType::Time:
            return v.is<std::string>() ? v : Value(v.toString());
        case FieldType::BinaryBlob:
            return v;
    }
    return v;
}

}  // namespace db
