#pragma once

#include "dataview/query_grid_source.h"
#include "db/query.h"
#include "web/controls/basic.h"
#include "web/controls/data_grid.h"
#include "web/controls/form.h"
#include "web/controls/text_inputs.h"

namespace host {
class TUniMainModule;
}

// The client search dialog of the order editor: lists the clients matching the typed text
// with their bottle balances, highlights the text, and on a double click hands the client to
// the session (PickedClientId, PickedClientPincd, PickedDriverId) and closes with OK.
class TfrmSeachClient : public web::Form {
public:
    explicit TfrmSeachClient(web::Session& session);
    ~TfrmSeachClient() override;

    db::Query& clients() { return qryClients; }
    web::DataGrid& grid() { return undbgrdClients; }

private:
    void undtSearchChange();
    void undbgrdClientsDblClick();

    host::TUniMainModule& module_;
    db::Query qryClients;
    dataview::QueryGridSource clientsSource_;
    web::Container& topBar_;
    web::Image& picture_;
    web::TextEdit& undtSearch;
    web::DataGrid& undbgrdClients;
};
