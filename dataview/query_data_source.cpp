/*
 * Lets web controls read and edit the cursor row of a query and read other rows by position.
 * Values leave through toJson and come back through fromJson, which picks the database type from
 * the field being set. An observer on the query passes its changes on to the controls for as long
 * as this object lives. Reads of the cursor row answer an unknown field or a missing record with
 * an empty result, while reads by position throw for an unknown field.
 */
#include "dataview/query_data_source.h"

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "dataview/date_text.h"

namespace dataview {

namespace json = boost::json;

QueryDataSource::QueryDataSource(db::Query& query) : query_(query) {
    // The kind of change is dropped, so a cursor move and a new value notify the controls alike.
    // The number kept here is what removes the observer again.
    observer_ = query_.addObserver([this](db::DataChange) { notifyChanged(); });
}

QueryDataSource::~QueryDataSource() {
    // The observer holds a pointer to this object; left registered, it would be called after the
    // object is gone.
    query_.removeObserver(observer_);
}

// Editing counts as having a record, so a row being inserted into a query without rows can still
// be shown and filled in.
bool QueryDataSource::hasRecord() const {
    return query_.active() && (!query_.isEmpty() || editing());
}

bool QueryDataSource::editing() const {
    return query_.state() == db::DatasetState::Edit || query_.state() == db::DatasetState::Insert;
}

// Null stands for three cases: a NULL in the database, an unknown field and no record to read.
json::value QueryDataSource::fieldValue(std::string_view field) const {
    const db::Field* found = query_.findField(field);
    return found != nullptr && hasRecord() ? toJson(found->value()) : json::value(nullptr);
}

std::string QueryDataSource::fieldText(std::string_view field) const {
    const db::Field* found = query_.findField(field);
    return found != nullptr && hasRecord() ? found->displayText() : std::string();
}

// Returns 0 for an unknown field and for other types, text blobs among them.
std::size_t QueryDataSource::fieldMaxLength(std::string_view field) const {
    const db::Field* found = query_.findField(field);
    const bool text = found != nullptr && (found->type() == db::FieldType::Text ||
                                           found->type() == db::FieldType::FixedText);
    return text ? found->size() : 0;
}

std::optional<web::DataSource::NumberRange> QueryDataSource::fieldRange(
    std::string_view field) const {
    const db::Field* found = query_.findField(field);
    if (found == nullptr) {
        return std::nullopt;
    }
    // Whole-number columns; the others take what a number box can type.
    const auto range = [](auto limits) {
        // The widest of the three types is 64 bits, so the casts lose nothing; a SmallInt field
        // gives -32768 to 32767.
        return NumberRange{static_cast<std::int64_t>(limits.min()),
                           static_cast<std::int64_t>(limits.max())};
    };
    switch (found->type()) {
        case db::FieldType::SmallInt:
            return range(std::numeric_limits<std::int16_t>{});
        case db::FieldType::Integer:
            return range(std::numeric_limits<std::int32_t>{});
        case db::FieldType::BigInt:
            return range(std::numeric_limits<std::int64_t>{});
        default:
            return std::nullopt;
    }
}

// The row must be in edit or insert state before the field is set. A value that fromJson refuses
// throws before setValue, leaving the field as it was.
void QueryDataSource::setFieldValue(std::string_view field, const json::value& value) {
    db::Field& target = query_.field(field);
    if (!editing()) {
        query_.edit();
    }
    target.setValue(fromJson(value, target.type()));
}

std::size_t QueryDataSource::rowCount() const {
    return query_.active() ? query_.recordCount() : 0;
}

// Gives the position that the query's by-row reads take in place of a name.
std::size_t QueryDataSource::fieldIndex(std::string_view field) const {
    const db::Field* found = query_.findField(field);
    if (found == nullptr) {
        throw std::invalid_argument(fmt::format("the dataset has no field {}", field));
    }
    return found->index();
}

json::value QueryDataSource::rowValue(std::size_t row, std::string_view field) const {
    return toJson(query_.value(row, fieldIndex(field)));
}

std::string QueryDataSource::rowText(std::size_t row, std::string_view field) const {
    return query_.displayText(row, fieldIndex(field));
}

// The branches are resolved at compile time for each type a db::Value can hold. Types not named
// here, such as integers, pass to JSON unchanged, and a decimal with more digits than a double can
// hold is rounded.
json::value toJson(const db::Value& value) {
    return std::visit(
        [](const auto& v) -> json::value {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, db::Null>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, db::Decimal>) {
                return v.toDouble();
            } else if constexpr (std::is_same_v<T, std::string>) {
                return json::string(v);
            } else if constexpr (std::is_same_v<T, db::Date>) {
                return json::string(isoDate(v));
            } else if constexpr (std::is_same_v<T, db::Timestamp>) {
                return json::string(isoMoment(v));
            } else {
                return v;
            }
        },
        value.variant());
}

namespace {

db::Date parseIsoDate(std::string_view text) {
    const auto date = isoDateOf(text);
    if (!date) {
        throw std::invalid_argument(fmt::format("'{}' is not a date", text));
    }
    return *date;
}

// Text blobs belong here although they have no maximum length above: an empty string stays an
// empty string in them.
bool isText(db::FieldType type) {
    return type == db::FieldType::Text || type == db::FieldType::FixedText ||
           type == db::FieldType::TextBlob;
}

}  // namespace

// The JSON kind is tested first and the field type second, so null gives NULL for any type, text
// fields included.
db::Value fromJson(const json::value& value, db::FieldType type) {
    if (value.is_null()) {
        return db::Null{};
    }
    if (value.is_string()) {
        const std::string_view text = value.get_string();
        if (isText(type)) {
            return std::string(text);
        }
        // Text fields have already returned, so a cleared date or number box arrives here and
        // becomes NULL.
        if (text.empty()) {
            return db::Null{};
        }
        if (type == db::FieldType::DateOnly) {
            return parseIsoDate(text);
        }
        if (type == db::FieldType::DateTime) {
            // A date alone means midnight at its start: "2024-03-05" becomes 2024-03-05 00:00:00,
            // with no time zone applied.
            return db::Timestamp{std::chrono::local_days{parseIsoDate(text)}};
        }
        // Text for the remaining types, such as "12" for a number, is handed on as text and not
        // parsed here.
        return std::string(text);
    }
    if (value.is_bool()) {
        return type == db::FieldType::Boolean ? db::Value(value.get_bool())
                                              : db::Value(value.get_bool() ? 1 : 0);
    }
    if (value.is_int64()) {
        return value.get_int64();
    }
    // Parsed JSON integers are unsigned only when they exceed the signed 64-bit range, so they go
    // on as doubles and may be rounded.
    if (value.is_uint64()) {
        return static_cast<double>(value.get_uint64());
    }
    if (value.is_double()) {
        return value.get_double();
    }
    // Arrays and objects end up here.
    throw std::invalid_argument("a control's value must be a single value");
}

}  // namespace dataview
