#pragma once

#include <boost/json.hpp>

#include "db/query.h"
#include "web/data_source.h"

namespace dataview {

// The data source of web controls over a db::Query: the query's cursor row, its rows and
// its changes. Declare it after the query it wraps so that it goes first.
class QueryDataSource : public web::DataSource {
public:
    explicit QueryDataSource(db::Query& query);
    ~QueryDataSource() override;

    db::Query& query() const { return query_; }

    bool hasRecord() const override;
    bool editing() const override;
    boost::json::value fieldValue(std::string_view field) const override;
    std::string fieldText(std::string_view field) const override;
    // The declared length of a VARCHAR or CHAR field.
    std::size_t fieldMaxLength(std::string_view field) const override;
    std::optional<NumberRange> fieldRange(std::string_view field) const override;
    // Starts an edit of the cursor's row when it is browsed, then sets the field.
    void setFieldValue(std::string_view field, const boost::json::value& value) override;

    std::size_t rowCount() const override;
    boost::json::value rowValue(std::size_t row, std::string_view field) const override;
    std::string rowText(std::size_t row, std::string_view field) const override;

private:
    std::size_t fieldIndex(std::string_view field) const;

    db::Query& query_;
    int observer_ = 0;
};

// A database value as controls receive it: dates "yyyy-mm-dd", timestamps
// "yyyy-mm-ddThh:mm:ss", decimals as numbers.
boost::json::value toJson(const db::Value& value);
// A control's value for a field of `type`: "" is NULL for every field but text, dates are
// read from "yyyy-mm-dd", true/false become 1/0 for numeric fields.
db::Value fromJson(const boost::json::value& value, db::FieldType type);

}  // namespace dataview
