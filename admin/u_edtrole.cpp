/*
 * Edits a TBL_ROLE row together with its TBL_ROLE_MODULES rows, one yes/no right per menu module.
 * prepareNew() builds an unticked right for each module in memory, while prepare() loads the
 * stored ones; either must run before the dialog is used. Ticks in the grid are posted to the
 * rights query at once but reach the database in save(), which writes both sets through the
 * module's write transaction. For role 1 the locked_ flag stops both paths, whatever state the
 * controls are in.
 */
#include "admin/u_edtrole.h"

#include "dataview/clock.h"
#include "dataview/grid_column.h"
#include "host/main_module.h"
#include "host/window_icons.h"

namespace {

constexpr int kWidth = 420;
constexpr int kFieldLeft = 12;
constexpr int kFieldWidth = kWidth - 2 * kFieldLeft;
constexpr int kHeight = 470;
// The grid begins 108 px below the top bar, under the name and the active flag, and takes the rest
// of the height: 470 - 108 = 362.
constexpr int kGridTop = 108;

constexpr const char* kInsertRoleSql =
    "INSERT INTO TBL_ROLE\n"
    "  (ID, ROLENAME, USER_ID, REC_DATETIME, A_STATUS, ROOT)\n"
    "VALUES\n"
    "  (:ID, :ROLENAME, :USER_ID, :REC_DATETIME, :A_STATUS, :ROOT)\n"
    "RETURNING \n"
    "  ID, ROLENAME, USER_ID, REC_DATETIME, A_STATUS, ROOT";
constexpr const char* kUpdateRoleSql =
    "UPDATE TBL_ROLE\n"
    "SET\n"
    "  ID = :ID, ROLENAME = :ROLENAME, USER_ID = :USER_ID, REC_DATETIME = :REC_DATETIME, "
    "A_STATUS = :A_STATUS, ROOT = :ROOT\n"
    "WHERE\n"
    "  ID = :Old_ID";
constexpr const char* kInsertRightSql =
    "INSERT INTO TBL_ROLE_MODULES\n"
    "  (ROLE_ID, ACCESS_RIGHT, FRAME_ID, USER_ID, REC_DATETIME)\n"
    "VALUES\n"
    "  (:ROLE_ID, :ACCESS_RIGHT, :FRAME_ID, :USER_ID, :REC_DATETIME)\n"
    "RETURNING \n"
    "  ROLE_ID, ACCESS_RIGHT, FRAME_ID, USER_ID, REC_DATETIME";
constexpr const char* kUpdateRightSql =
    "UPDATE TBL_ROLE_MODULES\n"
    "SET\n"
    "  ROLE_ID = :ROLE_ID, ACCESS_RIGHT = :ACCESS_RIGHT, FRAME_ID = :FRAME_ID, USER_ID = "
    ":USER_ID, REC_DATETIME = :REC_DATETIME\n"
    "WHERE\n"
    "  ID = :Old_ID";

// The right's check box and the module's name; neither sorts nor hides.
std::vector<web::DataGridColumn> rightColumns() {
    std::vector<web::DataGridColumn> columns{dataview::gridColumn("ACCESS_RIGHT", " ", 50),
                                             dataview::gridColumn("ROLE_NAME", "Модуль", 150)};
    // Index 0 is ACCESS_RIGHT, the first column in the list above; putting another column before
    // it would move the check box.
    columns[0].checkBox = true;
    for (auto& column : columns) {
        column.sortable = false;
        column.hideable = false;
    }
    return columns;
}

}  // namespace

// Members are built in declaration order, so the queries come before dsedtRole and rightRows,
// which refer to them. The dialog starts unlocked; prepare() decides on locking once it knows the
// role.
TfrmedtRole::TfrmedtRole(web::Session& session)
    : dataview::EditorDialog(session, kWidth, kHeight),
      module(host::TUniMainModule::of(*this)),
      qryedtRole(module.con(), module.trRead),
      qryRoleList(module.con(), module.trRead),
      qryTempRoles(module.con(), module.trRead),
      dsedtRole(qryedtRole),
      rightRows(qryRoleList),
      undbdtROLENAME(placed(add<web::DBEdit>(dsedtRole, "ROLENAME"), "undbdtROLENAME", kFieldLeft,
                            kTopBarHeight + 32, kFieldWidth)),
      undbchckbxSTSCD(placed(add<web::DBCheckBox>(dsedtRole, "A_STATUS", "Активный"),
                             "undbchckbxSTSCD", kFieldLeft, kTopBarHeight + 72, 200)),
      grid(add<web::DataGrid>()) {
    setName("frmedtRole");
    caption(*this, "ТИП ПОЛЬЗОВАТЕЛЯ", kFieldLeft, kTopBarHeight + 12, true);
    setFirstField(undbdtROLENAME);
    setRequiredFields({{&undbdtROLENAME, "Не заполнена тип пользователя"}});
    setEditedQueries({&qryRoleList, &qryedtRole});

    grid.setName("grid");
    grid.setTitle("Выберите меню для доступа");
    grid.setPosition(0, kTopBarHeight + kGridTop);
    grid.setWidth(kWidth);
    grid.setHeight(kHeight - kGridTop);
    grid.setColumns(rightColumns());
    grid.setCursorMarked(false);
    grid.setPager(false);  // one row per module: they always fit one page
    grid.setFitColumns(true);
    grid.setSource(&rightRows);
    // The column and row arguments are ignored: there is a single check box column, and
    // gridCheck() writes to the rights query's current row. The query must therefore stand on the
    // ticked row when this runs.
    grid.onCheck = [this](const web::DataGridColumn&, std::size_t, bool checked) {
        gridCheck(checked);
    };

    qryedtRole.setSql("select * from tbl_role");
    qryedtRole.setKeyFields("ID");
    // Drawing the key on append gives each right a ROLE_ID to copy before the role has been
    // written.
    qryedtRole.setKeyGenerator("ID", "GEN_TBL_ROLE_ID", db::GeneratorMode::OnAppend);
    qryedtRole.setInsertSql(kInsertRoleSql);
    qryedtRole.setUpdateSql(kUpdateRoleSql);
    qryedtRole.onNewRecord = [this](db::Query& query) { qryedtRoleNewRecord(query); };
    qryRoleList.setSql("select * from tbl_role_modules");
    qryRoleList.setKeyFields("ID");
    qryRoleList.setInsertSql(kInsertRightSql);
    qryRoleList.setUpdateSql(kUpdateRightSql);
    // ROLE_NAME is looked up, not stored: a right with FRAME_ID 4 shows the MENU_NAME of the
    // tbl_modules row with ID 4.
    qryRoleList.addLookupField("ROLE_NAME", {"FRAME_ID", &qryTempRoles, "ID", "MENU_NAME"},
                               db::FieldType::Text, 100);
    // Rights belong to the role row from the start, also to a role not yet written.
    qryRoleList.onNewRecord = [this](db::Query& query) {
        query.field("ROLE_ID").setValue(qryedtRole.field("ID").value());
    };
    qryTempRoles.setSql(
        "select * from tbl_modules\n"
        "order by id");
}

TfrmedtRole::~TfrmedtRole() {
    // rightRows, a member, is destroyed before the base class part of the dialog, so the grid lets
    // go of it first.
    grid.setSource(nullptr);
}

void TfrmedtRole::prepareNew() {
    setCaption("Создание тип пользователя");
    setIcon(module.iconwindows.icon(host::kCreateWindowIcon));
    pointAt(qryedtRole, "select * from tbl_role where ID=-1", std::nullopt);
    // The module names first: the rights look their names up as they are read.
    qryTempRoles.open();
    pointAt(qryRoleList, "select * from tbl_role_modules where ID = -1", std::nullopt);
    // The role must be appended before the loop: each right added there takes its ROLE_ID from
    // this row through onNewRecord, and before the append there is no key to take.
    qryedtRole.append();
    // Read once, so all rights of the new role carry the same time.
    const auto stamp = dataview::now();
    // Keeps the bound controls from following every append and post of the loop; enableControls()
    // below must match it.
    qryRoleList.disableControls();
    for (qryTempRoles.first(); !qryTempRoles.eof(); qryTempRoles.next()) {
        // Each module gives one posted row, so 12 modules give 12 unticked rights in the order of
        // their ids. With no modules the loop does not run and the grid stays empty.
        qryRoleList.append();
        qryRoleList.field("FRAME_ID").setValue(qryTempRoles.field("ID").value());
        qryRoleList.field("REC_DATETIME").setValue(stamp);
        qryRoleList.field("ACCESS_RIGHT").setValue(false);
        qryRoleList.field("USER_ID").setValue(module.UserId);
        qryRoleList.post();
    }
    // The loop leaves the cursor on the last right added; the grid should open at the first one.
    qryRoleList.first();
    qryRoleList.enableControls();
}

void TfrmedtRole::prepare(int id) {
    setCaption("Редактирование тип пользователя");
    setIcon(module.iconwindows.icon(host::kEditWindowIcon));
    pointAt(qryedtRole, "select * from tbl_role where ID = :p_id", id);
    qryTempRoles.open();
    pointAt(qryRoleList, "select * from tbl_role_modules where role_ID = :p_id", id);
    // Tested by number, not by name or the ROOT column, after the rows are loaded, so role 1 can
    // still be viewed.
    if (id == kLockedRole) {
        lock();
    }
}

// The controls are switched off for the user's benefit; the rule itself rests on locked_, which
// gridCheck() and save() test again. Nothing in this class clears the flag, so a locked dialog
// stays locked.
void TfrmedtRole::lock() {
    locked_ = true;
    grid.setReadOnly(true);
    undbdtROLENAME.setReadOnly(true);
    undbdtROLENAME.setEnabled(false);
    undbchckbxSTSCD.setReadOnly(true);
    undbchckbxSTSCD.setEnabled(false);
}

void TfrmedtRole::qryedtRoleNewRecord(db::Query& query) {
    query.field("USER_ID").setValue(module.UserId);
    query.field("REC_DATETIME").setValue(dataview::now());
    query.field("A_STATUS").setValue(1);
    // ROOT has no control in this dialog, so a role created here is written with 0.
    query.field("ROOT").setValue(0);
}

void TfrmedtRole::gridCheck(bool checked) {
    if (locked_) {
        return;
    }
    // The tick is recorded at once, as the grid shows it.
    if (qryRoleList.state() == db::DatasetState::Browse) {
        // A row already being edited or inserted takes the value as it is; calling edit() is
        // needed from the browse state alone.
        qryRoleList.edit();
    }
    qryRoleList.field("ACCESS_RIGHT").setValue(checked);
    qryRoleList.post();
}

void TfrmedtRole::save() {
    if (locked_) {
        // Nothing of role 1 is written, whatever reached its rows.
        qryedtRole.cancelUpdates();
        qryRoleList.cancelUpdates();
        closeSaved(kLockedRole);
        return;
    }
    if (!inputComplete()) {
        return;
    }
    // The role is posted before its rights and listed before them in the write, since each right's
    // ROLE_ID refers to it.
    finishEditing(qryedtRole);
    finishEditing(qryRoleList);
    // A refused save keeps its input for a correction and a second save.
    if (!writeChanges(module.trWrite, {&qryedtRole, &qryRoleList})) {
        return;
    }
    closeSaved(qryedtRole.field("ID").asInteger());
}
