/*
 * Edits a single TB_GOODS row through controls bound to one query. The dialog needs prepareNew()
 * or prepare() first, which loads the query and opens the row for input. save() checks the
 * required name, posts the row and writes it through the module's write transaction, then closes
 * with the row's ID. Reading goes through the separate read transaction.
 */
#include "admin/u_edtitem.h"

#include "dataview/edit_stamp.h"
#include "host/main_module.h"
#include "host/window_icons.h"

namespace {

constexpr int kLeft = 12;
constexpr int kWidth = 400;
constexpr int kFieldWidth = kWidth - 2 * kLeft;

constexpr const char* kInsertSql =
    "INSERT INTO TB_GOODS\n"
    "  (ID, NM, SHNM, PRICE, QTY, CRUSRID, EDUSRID, CRTIME, EDTIME, STSCD)\n"
    "VALUES\n"
    "  (:ID, :NM, :SHNM, :PRICE, :QTY, :CRUSRID, :EDUSRID, :CRTIME, :EDTIME, :STSCD)\n"
    "RETURNING \n"
    "  ID, NM, SHNM, PRICE, QTY, CRUSRID, EDUSRID, CRTIME, EDTIME, STSCD";
constexpr const char* kUpdateSql =
    "UPDATE TB_GOODS\n"
    "SET\n"
    "  ID = :ID, NM = :NM, SHNM = :SHNM, PRICE = :PRICE, QTY = :QTY, CRUSRID = :CRUSRID, "
    "EDUSRID = :EDUSRID, CRTIME = :CRTIME, EDTIME = :EDTIME, STSCD = :STSCD\n"
    "WHERE\n"
    "  ID = :Old_ID";

// The top of the n-th field (captions sit 20 px above their field).
constexpr int row(int n) {
    // Rows are 56 px apart: row(0) is 32 px below the top bar, row(1) 88 and row(2) 144.
    return dataview::EditorDialog::kTopBarHeight + 32 + 56 * n;
}

}  // namespace

// The height passed to the base is row(4) less the top bar, 32 + 56 * 4 = 256, which leaves room
// for rows 0 to 3. Adding a field row means raising that 4.
Tfrmedtitem::Tfrmedtitem(web::Session& session)
    : dataview::EditorDialog(session, kWidth, row(4) - kTopBarHeight),
      module(host::TUniMainModule::of(*this)),
      qryedtItems(module.con(), module.trRead),
      dsedtItems(qryedtItems),
      undbdtnm(placed(add<web::DBEdit>(dsedtItems, "NM"), "undbdtnm", kLeft, row(0), kFieldWidth)),
      undbdtSHNM(
          placed(add<web::DBEdit>(dsedtItems, "SHNM"), "undbdtSHNM", kLeft, row(1), kFieldWidth)),
      undbnmbrdtQTY(
          placed(add<web::DBNumberEdit>(dsedtItems, "QTY"), "undbnmbrdtQTY", kLeft, row(2), 150)),
      undbnmbrdtPRICE(placed(add<web::DBNumberEdit>(dsedtItems, "PRICE"), "undbnmbrdtPRICE",
                             kLeft + 180, row(2), 150)),
      undbchckbxSTSCD(placed(add<web::DBCheckBox>(dsedtItems, "STSCD", "Активный"),
                             "undbchckbxSTSCD", kLeft, row(3) - 12, 200)) {
    setName("frmedtitem");
    caption(*this, "НАЗВАНИЕ", kLeft, row(0) - 20, true);
    caption(*this, " СОКРАЩЕН. НАЗВАНИЕ", kLeft, row(1) - 20);
    caption(*this, "БУТЫЛЬ", kLeft, row(2) - 20);
    caption(*this, "ЦЕНА", kLeft + 180, row(2) - 20);
    undbnmbrdtQTY.setDecimalSeparator(",");
    // The bottle count takes whole numbers, while the price next to it may have decimals, typed
    // after a comma.
    undbnmbrdtQTY.setAllowDecimals(false);
    undbnmbrdtPRICE.setDecimalSeparator(",");
    setFirstField(undbdtnm);
    setRequiredFields({{&undbdtnm, "Не заполнена название"}});
    setEditedQueries({&qryedtItems});

    qryedtItems.setSql("select * from tb_goods");
    qryedtItems.setKeyFields("ID");
    // The key is set on append, so save() can hand it to closeSaved() for a new row just as for a
    // stored one.
    qryedtItems.setKeyGenerator("ID", "GEN_TB_GOODS_ID", db::GeneratorMode::OnAppend);
    qryedtItems.setInsertSql(kInsertSql);
    qryedtItems.setUpdateSql(kUpdateSql);
    qryedtItems.onNewRecord = [this](db::Query& query) {
        dataview::stampNewRow(query, module.UserId);
    };
}

void Tfrmedtitem::prepareNew() {
    setCaption("Создание товар и услуги");
    setIcon(module.iconwindows.icon(host::kCreateWindowIcon));
    pointAt(qryedtItems, "select * from tb_goods where ID=-1", std::nullopt);
    qryedtItems.append();
}

void Tfrmedtitem::prepare(int id) {
    setCaption("Редактирование товар и услуги");
    setIcon(module.iconwindows.icon(host::kEditWindowIcon));
    pointAt(qryedtItems, "select * from tb_goods where ID = :p_id", id);
    qryedtItems.edit();
    // Stamped after edit(), which opens the row for changes; EDTIME is therefore the moment the
    // dialog was filled.
    dataview::stampEditedRow(qryedtItems, module.UserId);
}

void Tfrmedtitem::save() {
    if (!inputComplete()) {
        return;
    }
    finishEditing(qryedtItems);
    // A refused write leaves the dialog open with what was typed. Unlike the driver and region
    // editors, no text for a duplicate key is passed, as the key here is generated.
    if (!writeChanges(module.trWrite, {&qryedtItems})) {
        return;
    }
    closeSaved(qryedtItems.field("ID").asInteger());
}
