/*
 * Supplies the shared register frame with what it needs to list delivery regions: the queries on
 * v_regions, the columns and the editor to open. The behaviour of the list itself stays in the
 * base class.
 */
#include "admin/u_regions.h"

#include "admin/list_session.h"
#include "admin/u_edtregion.h"

namespace {

using dataview::actionsColumn;
using dataview::alwaysShown;
using dataview::listColumn;

dataview::ReferenceList regionsList() {
    dataview::ReferenceList list;
    list.pictureUrl = "dropline/files/region.png";
    list.pictureWidth = 50;
    list.addCaption = "Добавить район";
    list.openSql =
        "select * from v_regions\n"
        "order by id";
    // Matches on the status text as well as the name. The leading space before "order by" keeps it
    // apart from the generated condition.
    list.searchSql =
        "select *\n"
        "  from v_regions\n"
        " where " +
        dataview::searchCondition({"nm", "stsnm"}) + " order by id";
    list.fullSql = "select * from v_regions order by id";
    list.columns = {listColumn("ID", "ИД РАЙОН", 80),
                    alwaysShown(listColumn("NM", "НАИМЕНОВАНИЕ РАЙОН", 150)),
                    alwaysShown(listColumn("STSNM", "СОСТОЯНИЕ", 64)), actionsColumn()};
    return list;
}

}  // namespace

Tframe_regions::Tframe_regions(web::Component& owner)
    : ReferenceListFrame(owner, admin::listSession(owner), regionsList()) {
    setName("Tframe_regions");
}

// Chooses the dialog type only; id is passed on unchanged, empty or not.
void Tframe_regions::openEditor(std::optional<int> id) {
    showEditor<TfrmedtRegion>(id);
}
