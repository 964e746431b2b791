// The commands of the clients register: add and edit in the client editor, and the
// downloads of the list and of one client's history.
#include "clients/u_clients.h"
#include "clients/u_clients_export.h"
#include "clients/u_edtclient.h"
#include "host/main_module.h"
#include "web/session.h"

void Tframe_customers::btnAddClick() {
    auto& editor = session().form<clients::Tfrmedtclient>();
    editor.prepareNewClient();
    editor.showEditor(
        [this](std::optional<std::int32_t> savedKey) { afterClientEditor(savedKey); });
}

void Tframe_customers::undbgrdClientsDblClick() {
    clients::editListedClient(session(), qryClients, [this](std::optional<std::int32_t> savedKey) {
        afterClientEditor(savedKey);
    });
}

void Tframe_customers::undbgrdClientsColumnActionClick(int button) {
    if (button == 1) {
        undbgrdClientsDblClick();
    } else if (button == 2) {
        clients::downloadHistoryWorkbook(*this);
    }
}

void Tframe_customers::btnExcelClick() {
    session().withMask("Генерация отчета . . .",
                       [this] { clients::downloadClientsWorkbook(*this); });
}

void Tframe_customers::afterClientEditor(std::optional<std::int32_t> savedKey) {
    if (!savedKey) {
        return;
    }
    qryClients.refresh();
    // The saved client may not pass the search or show-me filter in force: then the cursor
    // stays where the refresh left it.
    qryClients.locate("IDCLIENT", *savedKey);
}
