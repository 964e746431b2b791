/*
 * Describes the drivers register as data: its texts, SQL and columns go into a ReferenceList that
 * the base frame receives once, at construction, along with the session's connection and read
 * transaction. The one behaviour added here is which editor dialog opens for a row.
 */
#include "admin/u_driverlist.h"

#include "admin/list_session.h"
#include "admin/u_edtdriver.h"

namespace {

using dataview::actionsColumn;
using dataview::alwaysShown;
using dataview::listColumn;
using dataview::multilineColumn;

dataview::ReferenceList driversList() {
    dataview::ReferenceList list;
    list.pictureUrl = "dropline/files/driver.png";
    list.pictureWidth = 48;
    list.addCaption = "Добавить водителя";
    list.openSql =
        "select * from V_DRIVERS\n"
        "order by id";
    // The condition covers the driver's name and the region names, so a search can find a driver
    // by a region he serves.
    list.searchSql =
        "select *\n"
        "  from v_drivers\n"
        " where " +
        dataview::searchCondition({"nm", "RGNM"});
    list.fullSql = "select * from v_drivers order by id";
    list.columns = {listColumn("ID", "ИД ВОДИТЕЛЯ", 120),
                    listColumn("NM", "ФАМИЛИЯ ИМЯ ОТЧЕСТВО (Ф.И.О)", 200),
                    listColumn("CARNUM", "ГОС. НОМЕР АВТО", 120),
                    listColumn("PHONE", "КОНТАКТЫ (ТЕЛ)", 120),
                    multilineColumn("RGNM", "ПРИКРЕПЛЕННЫЕ РАЙОНЫ", 200),
                    listColumn("CRTIME", "ДАТА ДОБАВЛЕНИЕ", 150),
                    listColumn("CRUSRNM", "КТО ДОБАВИЛ", 120),
                    listColumn("EDTIME", " ДАТА ИЗМЕНЕНИЯ", 150),
                    listColumn("EDUSRNM", " КТО ИЗМЕНИЛ", 120),
                    alwaysShown(listColumn("STSNM", "СОСТОЯНИЯ", 120)),
                    actionsColumn()};
    return list;
}

}  // namespace

Tframe_drivers::Tframe_drivers(web::Component& owner)
    : ReferenceListFrame(owner, admin::listSession(owner), driversList()) {
    setName("Tframe_drivers");
}

void Tframe_drivers::openEditor(std::optional<int> id) {
    // The id passes through unchanged; TfrmedtDriver has prepareNew() for a driver without one and
    // prepare() for a stored one.
    showEditor<TfrmedtDriver>(id);
}
