#include "host/main_module.h"

#include <spdlog/spdlog.h>

#include "host/role_modules_sql.h"

namespace host {

web::ImageList nativeImages() {
    return web::ImageList({"plus;fa;", "edit;fa;", "refresh;fa;", "file-excel-o;fa;", "trash;fa;",
                           "window-close;fa;", "sign-in;fa;", "search;fa;", "print;fa;",
                           "check;fa;", "times;fa;", "save;fa;", "filter;fa;", "calendar;fa;",
                           "user;fa;", "lock;fa;"});
}

web::ImageList windowIcons() {
    // 10 the client filter, 11 a new order, 12 the client editor.
    return web::ImageList({"pencil;fa;", "plus;fa;", "search;fa;", "user;fa;", "users;fa;",
                           "car;fa;", "map-marker;fa;", "cubes;fa;", "calendar;fa;",
                           "file-text-o;fa;", "filter;fa;", "plus-square;fa;",
                           "address-card-o;fa;"});
}

TUniMainModule::TUniMainModule(const SessionServices& services)
    : nativeimg(nativeImages()),
      iconwindows(windowIcons()),
      services_(services),
      formats_(processFormats()),
      // A session that never signs in never attaches: the login form reads the database
      // only when it is submitted, as a guest, until someone signs in.
      connection_(services.pool->acquireGuest()),
      trRead(*connection_, db::TransactionKind::ReadCommittedReadOnly),
      trWrite(*connection_, db::TransactionKind::SnapshotReadWrite),
      qrySettings(*connection_, trRead),
      qryRole(*connection_, trRead),
      qryUsers(*connection_, trRead) {
    qrySettings.setSql("select * from tbl_setting");
    qryRole.setSql(kRoleModulesSql);
}

namespace {

// Closes the queries and commits the read transaction: nothing of the attachment stays open.
void closeReading(TUniMainModule& module) {
    module.qryUsers.close();
    module.qryRole.close();
    module.qrySettings.close();
    try {
        if (module.trRead.active()) {
            module.trRead.commit();
        }
    } catch (const std::exception& error) {
        spdlog::warn("closing a session's read transaction failed: {}", error.what());
    }
}

}  // namespace

TUniMainModule::~TUniMainModule() {
    // Statements and transactions go before the attachment returns to the pool.
    unisql.reset();
    closeReading(*this);
}

void TUniMainModule::releaseAttachment() {
    closeReading(*this);
    connection_->detach();
}

TUniMainModule& TUniMainModule::of(const web::Component& component) {
    return component.session().data<TUniMainModule>();
}

db::Value TUniMainModule::setting(std::string_view column) {
    if (!qrySettings.active()) {
        qrySettings.open();
    }
    if (qrySettings.isEmpty()) {
        return {};
    }
    return qrySettings.value(0, qrySettings.field(column).index());
}

db::Query& TUniMainModule::openRoleModules(std::int32_t roleId) {
    qryRole.close();
    qryRole.setParameter("p_roleid", roleId);
    qryRole.open();
    return qryRole;
}

db::Statement& TUniMainModule::setUnisql(std::string_view sql) {
    unisql.emplace(*connection_, sql);
    return *unisql;
}

std::string TUniMainModule::ScrambleText(std::string_view text) const {
    return host::ScrambleText(text, services_.scrambler.startKey, services_.scrambler);
}

std::string TUniMainModule::UnscrambleText(std::string_view hex) const {
    return host::UnscrambleText(hex, services_.scrambler.startKey, services_.scrambler);
}

}  // namespace host
