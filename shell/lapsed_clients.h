#pragma once

#include <cstdint>
#include <set>

#include "dataview/query_grid_source.h"
#include "db/query.h"
#include "web/controls/basic.h"
#include "web/controls/data_grid.h"

namespace host {
class TUniMainModule;
}

namespace shell {

// The list of one home screen panel: the clients without a purchase for `months` months
// (GET_CLIENTS with P_MONTH = -months), leaving out those that a panel of a longer lapse
// lists, so that every client to call stands in one panel only. The most recently lapsed
// come first; the panel's title bar counts them. A double click opens the client editor;
// saving there re-reads the list.
class LapsedClientsList {
public:
    LapsedClientsList(web::Panel& panel, host::TUniMainModule& module, int months,
                      const char* gridName);
    ~LapsedClientsList();
    LapsedClientsList(const LapsedClientsList&) = delete;
    LapsedClientsList& operator=(const LapsedClientsList&) = delete;

    // One GET_CLIENTS pass with `search` (NULL: every client), without the clients in
    // `longerLapse`.
    void open(const db::Value& search, std::set<std::int64_t> longerLapse);
    // Adds the listed clients' ids to `ids`.
    void addIdsTo(std::set<std::int64_t>& ids) const;
    // Marks `text` in the shown rows (empty: no marks).
    void highlight(const std::string& text);

    db::Query& query() { return qryClients_; }
    web::DataGrid& grid() { return grid_; }

private:
    void showCount();
    void gridDblClick();

    web::Panel& panel_;
    const int months_;
    db::Query qryClients_;
    dataview::QueryGridSource source_;
    web::DataGrid& grid_;
    std::set<std::int64_t> longerLapse_;
};

}  // namespace shell
