/*
 * Describes the user types register to the shared frame: rolesList is built once per frame and
 * passed to the base constructor, and openEditor names the dialog for a row. Rows are read from
 * v_roles.
 */
#include "admin/u_rolelist.h"

#include "admin/list_session.h"
#include "admin/u_edtrole.h"

namespace {

using dataview::actionsColumn;
using dataview::alwaysShown;
using dataview::hiddenColumn;
using dataview::listColumn;
using dataview::multilineColumn;

dataview::ReferenceList rolesList() {
    dataview::ReferenceList list;
    list.pictureUrl = "/dropline/files/admin.png";
    list.pictureWidth = 48;
    list.addCaption = "Добавить тип пользователя";
    list.openSql =
        "select * from v_roles\n"
        "order by id";
    list.searchSql =
        "select *\n"
        "  from V_ROLES\n"
        " where " +
        dataview::searchCondition({"rolename"});
    list.fullSql = "select * from V_ROLES order by id";
    // MENUS gets a multiline column, unlike the other fields, since it holds the list of modules a
    // role may open. ROOT is declared as a hidden column, after the actions.
    list.columns = {listColumn("ID", "ИД ТИП ПОЛЬЗОВАТЕЛЯ", 120),
                    listColumn("ROLENAME", "ТИП ПОЛЬЗОВАТЕЛЬЯ", 150),
                    multilineColumn("MENUS", "ДОСТУПЫ", 200),
                    listColumn("REC_DATETIME", "ДАТА ДОБАВЛЕНИЕ", 150),
                    listColumn("CRTUSRNM", "КТО ДОБАВИЛ", 150),
                    alwaysShown(listColumn("STSNM", "СОСТОЯНИЯ", 100)),
                    actionsColumn(),
                    hiddenColumn("ROOT", "ROOT", 64)};
    return list;
}

}  // namespace

Tframe_rolelist::Tframe_rolelist(web::Component& owner)
    : ReferenceListFrame(owner, admin::listSession(owner), rolesList()) {
    setName("Tframe_rolelist");
}

// Passes id through untouched, so an absent id reaches showEditor as absent.
void Tframe_rolelist::openEditor(std::optional<int> id) {
    showEditor<TfrmedtRole>(id);
}
