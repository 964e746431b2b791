/*
 * Edits a single TB_REGION row whose key the user types. The dialog needs prepareNew() or
 * prepare() first; the bound controls then change the query's row, and save() checks both required
 * fields, posts the row and writes it through the module's write transaction. As the number can
 * clash with an existing one, save() also supplies the text for a duplicate.
 */
#include "admin/u_edtregion.h"

#include "dataview/clock.h"
#include "dataview/edit_stamp.h"
#include "host/main_module.h"
#include "host/window_icons.h"

namespace {

constexpr const char* kInsertSql =
    "INSERT INTO TB_REGION\n"
    "  (ID, NM, CRUSRID, EDUSRID, EDTIME, STSCD)\n"
    "VALUES\n"
    "  (:ID, :NM, :CRUSRID, :EDUSRID, :EDTIME, :STSCD)";
// The key is both set and matched: :ID is the number now in the row, :Old_ID the one it was read
// with. Renumbering region 5 to 9 sets ID = 9 where ID = 5.
constexpr const char* kUpdateSql =
    "UPDATE TB_REGION\n"
    "SET\n"
    "  ID = :ID, NM = :NM, CRUSRID = :CRUSRID, EDUSRID = :EDUSRID, EDTIME = :EDTIME, STSCD = "
    ":STSCD\n"
    "WHERE\n"
    "  ID = :Old_ID";

}  // namespace

TfrmedtRegion::TfrmedtRegion(web::Session& session)
    : dataview::EditorDialog(session, 360, 170),
      module(host::TUniMainModule::of(*this)),
      qryedtRegion(module.con(), module.trRead),
      dsedtRegion(qryedtRegion),
      undbdtID(placed(add<web::DBNumberEdit>(dsedtRegion, "ID"), "undbdtID", 12, kTopBarHeight + 32,
                      120)),
      undbdtNAME(
          placed(add<web::DBEdit>(dsedtRegion, "NM"), "undbdtNAME", 12, kTopBarHeight + 88, 330)),
      undbchckbxSTSCD(placed(add<web::DBCheckBox>(dsedtRegion, "STSCD", "Активный"),
                             "undbchckbxSTSCD", 12, kTopBarHeight + 130, 200)) {
    setName("frmedtRegion");
    caption(*this, "ИД РАЙОН", 12, kTopBarHeight + 12, true);
    caption(*this, "НАИМЕНОВАНИЕ РАЙОНА", 12, kTopBarHeight + 68, true);
    undbdtID.setAllowDecimals(false);
    setFirstField(undbdtID);
    setRequiredFields(
        {{&undbdtID, "Не заполнена ид района"}, {&undbdtNAME, "Не заполнена наименование района"}});
    setEditedQueries({&qryedtRegion});

    qryedtRegion.setSql("select * from tb_region order by id");
    // No key generator is set, unlike in the driver, item, role and user editors: the number comes
    // from undbdtID, which is why that field is required.
    qryedtRegion.setKeyFields("ID");
    qryedtRegion.setInsertSql(kInsertSql);
    qryedtRegion.setUpdateSql(kUpdateSql);
    qryedtRegion.onNewRecord = [this](db::Query& query) { qryedtRegionNewRecord(query); };
}

void TfrmedtRegion::prepareNew() {
    setCaption("Создание района");
    setIcon(module.iconwindows.icon(host::kCreateWindowIcon));
    pointAt(qryedtRegion, "select * from tb_region where ID=-1", std::nullopt);
    qryedtRegion.append();
}

void TfrmedtRegion::prepare(int id) {
    setCaption("Редактирование района");
    setIcon(module.iconwindows.icon(host::kEditWindowIcon));
    pointAt(qryedtRegion, "select * from tb_region where ID = :p_id", id);
    // The row is not stamped here. EDTIME holds the creation time, and an edit stamp would
    // overwrite it.
    qryedtRegion.edit();
}

void TfrmedtRegion::qryedtRegionNewRecord(db::Query& query) {
    // Regions have no creation time of their own: EDTIME holds it.
    query.field("CRUSRID").setValue(module.UserId);
    // The insert has no CRTIME column, so this is the one time recorded for a new region.
    query.field("EDTIME").setValue(dataview::now());
    query.field("STSCD").setValue(1);
}

void TfrmedtRegion::save() {
    if (!inputComplete()) {
        return;
    }
    // Posted before the number is read below, so the message names the number just typed: for 7 it
    // reads "Район с ИД 7 уже есть".
    finishEditing(qryedtRegion);
    // A refused region keeps its input for a correction and a second save.
    const std::string duplicate = "Район с ИД " + qryedtRegion.field("ID").asString() + " уже есть";
    if (!writeChanges(module.trWrite, {&qryedtRegion}, duplicate)) {
        return;
    }
    // After a renumbering this is the new number, the one under which the row can now be found.
    closeSaved(qryedtRegion.field("ID").asInteger());
}
