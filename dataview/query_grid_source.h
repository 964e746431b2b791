#pragma once

#include "db/query.h"
#include "web/grid_source.h"

namespace dataview {

// Shows a db::Query in a web::DataGrid: cell texts are the fields' display texts (OnGetText
// included), the grid's cursor is the query's cursor and sorting sets the query's in-memory
// index. The query must outlive the adapter.
class QueryGridSource : public web::GridSource {
public:
    explicit QueryGridSource(db::Query& query);
    ~QueryGridSource() override;
    QueryGridSource(const QueryGridSource&) = delete;
    QueryGridSource& operator=(const QueryGridSource&) = delete;

    std::size_t rowCount() const override;
    std::string cellText(std::size_t row, const std::string& field) const override;
    std::size_t cursorRow() const override;
    void moveCursor(std::size_t row) override;
    void sortBy(const std::string& field, bool ascending) override;
    void setListener(Listener listener) override;

private:
    db::Query& query_;
    int observer_ = 0;
    Listener listener_;
};

}  // namespace dataview
