#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/query.h"
#include "host/formats.h"
#include "reports/statement_template.h"

namespace reports {

// An open SALDO_AKT query as a statement: the header from its current row, and as lines
// its rows in their current order, except a row whose line columns are all empty (what a
// period without orders gives). Dates as text in the short date format. Reads rows without
// moving the query's cursor.
class QueryStatementRows : public StatementRows {
public:
    QueryStatementRows(const db::Query& query, const host::FormatSettings& formats);
    std::string headerText(std::string_view column) const override;
    double headerNumber(std::string_view column) const override;
    std::size_t lineCount() const override { return lines_.size(); }
    std::string lineText(std::size_t line, std::string_view column) const override;
    double lineNumber(std::size_t line, std::string_view column) const override;

private:
    db::Value value(std::optional<std::size_t> row, std::string_view column) const;
    std::string text(std::optional<std::size_t> row, std::string_view column) const;
    double number(std::optional<std::size_t> row, std::string_view column) const;

    const db::Query& query_;
    const host::FormatSettings& formats_;
    std::map<std::string, std::size_t, std::less<>> columns_;  // result column → field index
    std::optional<std::size_t> header_;                        // the cursor's row
    std::vector<std::size_t> lines_;                           // rows that are lines
};

// "Составили настоящий акт ..." naming the last day twice and the first day once, in the
// short date format.
std::string statementRemark(const db::Date& first, const db::Date& last,
                            const host::FormatSettings& formats);

// Reads the template, fills it from `query` (the header from its current row) and saves it
// in `folder` as "EAktsverka" + hhmmss + ".xls", replacing a file of the same second.
// Throws WrongTemplate, or xls::Error for a missing or unreadable template.
std::filesystem::path writeStatement(const db::Query& query, const std::filesystem::path& templ,
                                     const std::string& remark, const host::FormatSettings& formats,
                                     const std::filesystem::path& folder);

}  // namespace reports
