/*
 * Edits one TB_DRIVER row together with the TB_DRIVERSTR rows that link it to regions. The dialog
 * needs prepareNew() or prepare() first: either one opens the region names, loads both edited
 * queries and leaves the driver row open for input. Bound controls work on the queries through the
 * data sources, while the plus, minus and combo handlers act on the current region row, which the
 * grid lists by name. Queries load through the module's read transaction, and save() writes both
 * edited sets through its write transaction.
 */
#include "admin/u_edtdriver.h"

#include "dataview/edit_stamp.h"
#include "host/main_module.h"
#include "host/window_icons.h"
#include "web/session.h"

namespace {

constexpr int kWidth = 520;
constexpr int kFieldLeft = 12;
// 520 - 2 * 12 - 4 = 492, so a full-width field ends at 504, inside the panel.
constexpr int kFieldWidth = kWidth - 2 * kFieldLeft - 4;

constexpr const char* kInsertDriverSql =
    "INSERT INTO TB_DRIVER\n"
    "  (ID, NM, PHONE, REMARK, CARNUM, CRUSRID, EDUSRID, CRTIME, EDTIME, STSCD)\n"
    "VALUES\n"
    "  (:ID, :NM, :PHONE, :REMARK, :CARNUM, :CRUSRID, :EDUSRID, :CRTIME, :EDTIME, :STSCD)\n"
    "RETURNING \n"
    "  ID, NM, PHONE, REMARK, CARNUM, CRUSRID, EDUSRID, CRTIME, EDTIME, STSCD";
constexpr const char* kUpdateDriverSql =
    "UPDATE TB_DRIVER\n"
    "SET\n"
    "  ID = :ID, NM = :NM, PHONE = :PHONE, REMARK = :REMARK, CARNUM = :CARNUM, CRUSRID = "
    ":CRUSRID, EDUSRID = :EDUSRID, CRTIME = :CRTIME, EDTIME = :EDTIME, STSCD = :STSCD\n"
    "WHERE\n"
    "  ID = :Old_ID";
constexpr const char* kInsertRegionSql =
    "INSERT INTO TB_DRIVERSTR\n"
    "  (IDREGION, IDDRIVER)\n"
    "VALUES\n"
    "  (:IDREGION, :IDDRIVER)\n"
    "RETURNING \n"
    "  IDREGION, IDDRIVER";
// A row is found by its region alone, without the driver. This holds because a region is attached
// to one driver at most; if several drivers could share a region, this statement and the delete
// below would also hit the other drivers' rows.
constexpr const char* kUpdateRegionSql =
    "UPDATE TB_DRIVERSTR\n"
    "SET\n"
    "  IDREGION = :IDREGION, IDDRIVER = :IDDRIVER\n"
    "WHERE\n"
    "  IDREGION = :Old_IDREGION";
constexpr const char* kDeleteRegionSql =
    "DELETE FROM TB_DRIVERSTR\n"
    "WHERE\n"
    "  IDREGION = :Old_IDREGION";

web::Panel& panel(web::Component& parent, const char* name, const char* title, int top,
                  int height) {
    auto& result = parent.add<web::Panel>("absolute");
    result.setName(name);
    result.setTitle(title);
    result.setPosition(0, top);
    result.setWidth(kWidth);
    result.setHeight(height);
    return result;
}

// The buttons are taken out of the tab order, so the keyboard moves through the input fields
// without stopping at them.
web::Button& roundButton(web::Component& parent, const char* name, const char* icon,
                         const char* theme, int left) {
    auto& button = parent.add<web::Button>();
    button.setName(name);
    button.setIcon(icon);
    button.setTheme(theme);
    button.setPosition(left, 8);
    button.setWidth(32);
    button.setHeight(32);
    button.setTabStop(false);
    return button;
}

}  // namespace

// Members are built in the order the class declares them, so each query exists before the data
// source that refers to it, and each panel before the controls placed in it. Keep that order when
// adding members. The panels are 300 and 260 high and together fill the 560 passed as the dialog's
// height.
TfrmedtDriver::TfrmedtDriver(web::Session& session)
    : dataview::EditorDialog(session, kWidth, 560),
      module(host::TUniMainModule::of(*this)),
      qryedtDriver(module.con(), module.trRead),
      qryRegionList(module.con(), module.trRead),
      qryrefRegions(module.con(), module.trRead),
      dsedtDriver(qryedtDriver),
      dsRegionList(qryRegionList),
      dsrefRegions(qryrefRegions),
      regionRows(qryRegionList),
      UniPanel1(panel(*this, "UniPanel1", "Карточка водителя", kTopBarHeight, 300)),
      undbdtNM(placed(UniPanel1.add<web::DBEdit>(dsedtDriver, "NM"), "undbdtNM", kFieldLeft, 30,
                      kFieldWidth)),
      undbdtCARNUM(placed(UniPanel1.add<web::DBEdit>(dsedtDriver, "CARNUM"), "undbdtCARNUM",
                          kFieldLeft, 86, 230)),
      undbdtPHONE(placed(UniPanel1.add<web::DBEdit>(dsedtDriver, "PHONE"), "undbdtPHONE", 262, 86,
                         kFieldWidth - 250)),
      undbmREMARK(placed(UniPanel1.add<web::DBMemo>(dsedtDriver, "REMARK"), "undbmREMARK",
                         kFieldLeft, 142, kFieldWidth, 80)),
      undbchckbxSTSCD(placed(UniPanel1.add<web::DBCheckBox>(dsedtDriver, "STSCD", "Активный"),
                             "undbchckbxSTSCD", kFieldLeft, 232, 200)),
      UniPanel2(panel(*this, "UniPanel2", "Районы", kTopBarHeight + 300, 260)),
      UniFSButton1(roundButton(UniPanel2, "UniFSButton1", "fa fa-plus", "primary", kFieldLeft)),
      UniFSButton2(roundButton(UniPanel2, "UniFSButton2", "fa fa-minus", "danger", 52)),
      cbbRegion(placed(UniPanel2.add<web::DBLookupComboBox>(dsRegionList, "IDREGION"), "cbbRegion",
                       96, 10, kFieldWidth - 84)),
      UniDBGrid1(UniPanel2.add<web::DataGrid>()) {
    setName("frmedtDriver");
    caption(UniPanel1, "ФАМИЛИЯ ИМЯ ОТЧЕСТВО (Ф.И.О)", kFieldLeft, 10, true);
    caption(UniPanel1, "ГОС. НОМЕР АВТО", kFieldLeft, 66, true);
    caption(UniPanel1, "КОНТАКТЫ (ТЕЛ.)", 262, 66, true);
    caption(UniPanel1, "ПРИМЕЧАНИЕ", kFieldLeft, 122);
    setFirstField(undbdtNM);
    setRequiredFields({{&undbdtNM, "Не заполнена Ф.И.О водителя"},
                       {&undbdtCARNUM, "Не заполнена ГОС. НОМЕР АВТО"},
                       {&undbdtPHONE, "Не заполнена телефон контакты водителя"}});
    setEditedQueries({&qryRegionList, &qryedtDriver});

    UniFSButton1.setHint("Добавить район");
    UniFSButton2.setHint("Удалить район");
    cbbRegion.setListSource(dsrefRegions, "ID", "NM");
    cbbRegion.setShowTrigger(true);
    cbbRegion.setEmptyText("Выберите район");
    UniDBGrid1.setName("UniDBGrid1");
    UniDBGrid1.setPosition(kFieldLeft, 50);
    UniDBGrid1.setWidth(kFieldWidth);
    UniDBGrid1.setHeight(170);
    web::DataGridColumn regionName;
    regionName.field = "look_regnm";
    regionName.title = " ";
    regionName.sortable = false;
    UniDBGrid1.setColumns({regionName});
    UniDBGrid1.setEmptyText("Добавить районы");
    UniDBGrid1.setSource(&regionRows);

    qryedtDriver.setSql("select * from tb_driver");
    qryedtDriver.setKeyFields("ID");
    // The key is drawn when the row is appended, not when it is written, because new region rows
    // copy it into IDDRIVER while the driver is still unsaved.
    qryedtDriver.setKeyGenerator("ID", "GEN_TB_DRIVER_ID", db::GeneratorMode::OnAppend);
    qryedtDriver.setInsertSql(kInsertDriverSql);
    qryedtDriver.setUpdateSql(kUpdateDriverSql);
    qryedtDriver.onNewRecord = [this](db::Query& query) { qryedtDriverNewRecord(query); };
    qryRegionList.setSql("select * from TB_DRIVERSTR");
    qryRegionList.setKeyFields("IDREGION");
    qryRegionList.setInsertSql(kInsertRegionSql);
    qryRegionList.setUpdateSql(kUpdateRegionSql);
    qryRegionList.setDeleteSql(kDeleteRegionSql);
    // look_regnm is not a column of TB_DRIVERSTR: its value is the NM of the tb_region row whose
    // ID equals IDREGION. An assignment with IDREGION 7 shows the name of region 7.
    qryRegionList.addLookupField("look_regnm", {"IDREGION", &qryrefRegions, "ID", "NM"},
                                 db::FieldType::Text, 150);
    // Assignments belong to the driver row from the start, also to a driver not yet written.
    qryRegionList.onNewRecord = [this](db::Query& query) {
        query.field("IDDRIVER").setValue(qryedtDriver.field("ID").value());
    };
    qryrefRegions.setSql("select * from tb_region");
    qryrefRegions.setKeyFields("ID");

    UniFSButton1.onClick = [this] { UniFSButton1Click(); };
    UniFSButton2.onClick = [this] { UniFSButton2Click(); };
    cbbRegion.onChange = [this] { cbbRegionChange(); };
}

TfrmedtDriver::~TfrmedtDriver() {
    // regionRows is a member and is destroyed before the base class part of the dialog, so the
    // grid is detached from it first and cannot reach a dead source.
    UniDBGrid1.setSource(nullptr);
}

void TfrmedtDriver::prepareNew() {
    setCaption("Создание водителя");
    setIcon(module.iconwindows.icon(host::kCreateWindowIcon));
    qryrefRegions.open();
    // The key -1 is there to match no stored row, so both sets start empty; the region set stays
    // empty until the user presses plus.
    pointAt(qryedtDriver, "select * from TB_DRIVER where ID=-1", std::nullopt);
    pointAt(qryRegionList, "select * from TB_DRIVERSTR where IDDRIVER = -1", std::nullopt);
    qryedtDriver.append();
}

void TfrmedtDriver::prepare(int id) {
    setCaption("Редактирование водителя");
    setIcon(module.iconwindows.icon(host::kEditWindowIcon));
    // The region names first: the assignments look their names up as they are read.
    qryrefRegions.open();
    pointAt(qryedtDriver, "select * from tb_driver where ID = :p_id", id);
    pointAt(qryRegionList, "select * from TB_DRIVERSTR where IDDRIVER = :p_id", id);
    qryedtDriver.edit();
    // The stamp is set as the dialog opens, after edit() has made the row writable, so EDTIME
    // holds the time of opening rather than of saving.
    dataview::stampEditedRow(qryedtDriver, module.UserId);
}

void TfrmedtDriver::qryedtDriverNewRecord(db::Query& query) {
    dataview::stampNewRow(query, module.UserId);
}

void TfrmedtDriver::UniFSButton1Click() {
    // A row added before and left without a region is abandoned.
    finishEditing(qryRegionList);
    qryRegionList.append();
    session().focus(cbbRegion);
}

void TfrmedtDriver::UniFSButton2Click() {
    // A row still being inserted has not been posted, so cancelling it is the whole removal.
    // Without the return, the code below would go on to delete another, already attached region.
    if (qryRegionList.state() == db::DatasetState::Insert) {
        qryRegionList.cancel();
        return;
    }
    if (qryRegionList.isEmpty()) {
        throw web::Error("Нет районов для удаления");
    }
    // Drops a half-made change to the current row, such as another region picked in the combo,
    // before the row itself is deleted.
    qryRegionList.cancel();
    qryRegionList.deleteRecord();
}

void TfrmedtDriver::cbbRegionChange() {
    // The chosen region is recorded at once, so the list shows its name.
    qryRegionList.post();
}

void TfrmedtDriver::save() {
    if (!inputComplete()) {
        return;
    }
    // Both sets must be out of editing before the write, so that a value still being entered is
    // part of it.
    finishEditing(qryedtDriver);
    finishEditing(qryRegionList);
    // The driver is listed ahead of his regions, whose IDDRIVER refers to his ID. On false the
    // dialog stays open with its rows, and the user can correct them and save again.
    if (!writeChanges(module.trWrite, {&qryedtDriver, &qryRegionList}, kDuplicateRegion)) {
        return;
    }
    // The ID comes from the row itself, so a new driver reports the key drawn at append and an
    // edited one the key he had.
    closeSaved(qryedtDriver.field("ID").asInteger());
}
