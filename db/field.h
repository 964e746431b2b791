#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "db/column.h"
#include "db/value.h"

namespace db {

class Query;

enum class FieldKind {
    Data,        // a column of the result
    Calculated,  // filled by the query's OnCalcFields handler
    Lookup,      // looked up in another dataset by a key field of this one
};

// Where a lookup field takes its value: the row of `dataset` whose `lookupKeyField` equals
// this query's `keyField` gives `resultField`.
struct LookupDefinition {
    std::string keyField;
    Query* dataset = nullptr;
    std::string lookupKeyField;
    std::string resultField;
};

// One field of a query. Its value is that of the query's active record (the cursor's row,
// the edit buffer while editing, or the row being drawn or calculated). Field objects live as
// long as the query and keep their settings when it is closed and opened again.
class Field {
public:
    Field(Query& query, std::string name, FieldKind kind);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const std::string& name() const { return name_; }
    FieldKind kind() const { return kind_; }
    Query& query() const { return query_; }
    // Position of the field in the query's field list and in each record.
    std::size_t index() const { return index_; }

    // Metadata from the result columns (Data) or the definition (Calculated, Lookup).
    FieldType type() const { return type_; }
    unsigned size() const { return size_; }
    int scale() const { return scale_; }
    // The table and column a data field comes from (empty for expressions).
    const std::string& origin() const { return origin_; }
    const std::string& originTable() const { return originTable_; }
    // True for NOT NULL columns; screens may change it.
    bool required() const { return required_; }
    void setRequired(bool required) { required_ = required; }
    // The caption grids show; the field name unless set.
    const std::string& displayLabel() const {
        return displayLabel_.empty() ? name_ : displayLabel_;
    }
    void setDisplayLabel(std::string label) { displayLabel_ = std::move(label); }
    bool visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    // Number pattern ("#,###,##0.00") or date pattern ("dd.mm.yyyy") for the display text.
    const std::string& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(std::string format) { displayFormat_ = std::move(format); }
    const LookupDefinition& lookup() const { return lookup_; }

    // The display text of the active record: built by `onGetText` when set, otherwise the
    // value formatted with the display format.
    std::function<std::string(const Field&)> onGetText;

    // Value of the active record; NULL when the query has no row.
    Value value() const;
    // Sets the value in the edit buffer (the query must be in Edit or Insert state; a
    // calculated field only from OnCalcFields). The value is converted to the field's type.
    void setValue(Value value);
    void clear() { setValue(Null{}); }
    bool isNull() const { return value().isNull(); }
    std::string asString() const { return value().toString(); }
    int asInteger() const { return value().toInt(); }
    std::int64_t asInt64() const { return value().toInt64(); }
    double asFloat() const { return value().toDouble(); }
    bool asBoolean() const { return value().toBool(); }
    Date asDate() const { return value().toDate(); }
    Timestamp asDateTime() const { return value().toTimestamp(); }
    std::string displayText() const;
    // The text the field shows for `v` without an OnGetText handler.
    std::string formattedText(const Value& v) const;
    // Converts `v` to this field's type (numbers from text, text from numbers...).
    Value coerce(Value v) const;

private:
    friend class Query;

    Query& query_;
    std::string name_;
    FieldKind kind_;
    std::size_t index_ = 0;
    FieldType type_ = FieldType::Text;
    unsigned size_ = 0;
    int scale_ = 0;
    std::string origin_;
    std::string originTable_;
    bool required_ = false;
    std::string displayLabel_;
    bool visible_ = true;
    std::string displayFormat_;
    LookupDefinition lookup_;
    bool bound_ = false;  // a data field matched to a column of the open result
};

}  // namespace db
