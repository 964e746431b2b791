/*
 * Collects what the workbook writers need from the register's frame (its queries, the grid title,
 * the session's cache folder) and hands each writer's result straight to sendDownload. The frame
 * is only read, and date texts follow the formats of the main module.
 */
#include "clients/u_clients_export.h"

#include "clients/client_workbooks.h"
#include "clients/u_clients.h"
#include "dataview/clock.h"
#include "dataview/export_file.h"
#include "host/formats.h"
#include "host/main_module.h"
#include "web/session.h"

namespace clients {

void downloadClientsWorkbook(Tframe_customers& frame) {
    const auto& formats = host::TUniMainModule::of(frame).formats();
    const std::string reportTime =
        host::formatDateTime(formats.shortDateFormat + " hh:nn:ss", dataview::now(), formats);
    web::Session& session = frame.session();
    dataview::sendDownload(session, writeClientsWorkbook(frame.clients(), frame.grid().title(),
                                                         reportTime, session.cacheFolder()));
}

void downloadHistoryWorkbook(Tframe_customers& frame) {
    db::Query& clients = frame.clients();
    // The name and contract number below come from the current row, so an empty list has to leave
    // before they are read. It still ends in sendDownload, with nullopt in place of a file.
    if (clients.isEmpty()) {
        dataview::sendDownload(frame.session(), std::nullopt);
        return;
    }
    const auto& formats = host::TUniMainModule::of(frame).formats();
    const std::string today =
        host::formatDateTime(formats.shortDateFormat, dataview::now(), formats);
    web::Session& session = frame.session();
    dataview::sendDownload(
        session,
        writeHistoryWorkbook(frame.history(), clients.field("NM").asString(),
                             clients.field("PINCD").asString(), today, session.cacheFolder()));
}

}  // namespace clients
