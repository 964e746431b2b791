/*
 * Presents an open query as the header and lines of a statement, and saves the template filled
 * from it. The adapter settles the column positions, the header row and the line rows once, on
 * construction, and then fetches each value by row index. It holds the query and the formats by
 * reference, so both must outlive it, and the query's rows must stay as they were.
 */
#include "reports/statement_workbook.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "dataview/export_file.h"
#include "xls/workbook.h"
#include "xls/xls_writer.h"
#include "xls/xlsx_reader.h"

namespace reports {

namespace {

constexpr std::string_view kLineColumns[] = {"ROW_DATE",    "ROW_DESC",    "ROW_DT_COMP",
                                             "ROW_CT_COMP", "ROW_DT_CUST", "ROW_CT_CUST"};

}  // namespace

QueryStatementRows::QueryStatementRows(const db::Query& query, const host::FormatSettings& formats)
    : query_(query), formats_(formats) {
    for (std::size_t i = 0; i < query.fieldCount(); ++i) {
        columns_.emplace(query.field(i).name(), i);
    }
    // recNo() counts from 1 and value() from 0, so a cursor on the third row gives 2. With an
    // empty query the header stays unset, and header reads then give "" and 0.
    if (!query.isEmpty()) {
        header_ = query.recNo() - 1;
    }
    for (std::size_t row = 0; row < query.recordCount(); ++row) {
        // One filled column is enough: a row with only ROW_DESC set is still a line.
        const bool line =
            std::any_of(std::begin(kLineColumns), std::end(kLineColumns),
                        [&](std::string_view column) { return !value(row, column).isNull(); });
        if (line) {
            lines_.push_back(row);
        }
    }
}

// The column is looked up before the row is considered, so an unknown name throws even when there
// is no header row.
db::Value QueryStatementRows::value(std::optional<std::size_t> row, std::string_view column) const {
    const auto found = columns_.find(column);
    if (found == columns_.end()) {
        throw std::invalid_argument("the statement has no column " + std::string(column));
    }
    return row ? query_.value(*row, found->second) : db::Value(db::Null{});
}

std::string QueryStatementRows::text(std::optional<std::size_t> row,
                                     std::string_view column) const {
    const db::Value found = value(row, column);
    if (found.isNull()) {
        return {};
    }
    if (found.is<db::Date>()) {
        return host::formatDate(found.toDate(), formats_);
    }
    return found.toString();
}

std::string QueryStatementRows::headerText(std::string_view column) const {
    return text(header_, column);
}

double QueryStatementRows::number(std::optional<std::size_t> row, std::string_view column) const {
    const db::Value found = value(row, column);
    return found.isNull() ? 0.0 : found.toDouble();
}

double QueryStatementRows::headerNumber(std::string_view column) const {
    return number(header_, column);
}

std::string QueryStatementRows::lineText(std::size_t line, std::string_view column) const {
    return text(lines_.at(line), column);
}

double QueryStatementRows::lineNumber(std::size_t line, std::string_view column) const {
    return number(lines_.at(line), column);
}

std::string statementRemark(const db::Date& first, const db::Date& last,
                            const host::FormatSettings& formats) {
    const std::string lastText = host::formatDate(last, formats);
    return "Составили настоящий акт о том, что произвели сверку взаиморасчетов по состоянию на " +
           lastText + " за период с " + host::formatDate(first, formats) + " по " + lastText;
}

std::filesystem::path writeStatement(const db::Query& query, const std::filesystem::path& templ,
                                     const std::string& remark, const host::FormatSettings& formats,
                                     const std::filesystem::path& folder) {
    xls::Workbook book;
    xls::readXlsx(templ, book);
    // A throw here comes before the save, so a half-filled book is never written out.
    fillStatement(book, QueryStatementRows(query, formats), remark);
    const auto file = dataview::exportFile(folder, "EAktsverka");
    xls::saveXls(book, file);
    return file;
}

}  // namespace reports
