#pragma once

#include "dataview/editor_dialog.h"
#include "dataview/query_data_source.h"
#include "dataview/query_grid_source.h"
#include "db/query.h"
#include "web/controls/data_grid.h"
#include "web/controls/db_controls.h"

namespace host {
class TUniMainModule;
}

// The roles editor ("тип пользователя"): a role's name, its active flag and one yes/no right
// per menu module, written together in one transaction. The menu shows a module to a user
// whose role is active and has the right ticked. Role 1, the administrators', is shown but
// cannot be changed here.
class TfrmedtRole : public dataview::EditorDialog {
public:
    explicit TfrmedtRole(web::Session& session);
    ~TfrmedtRole() override;

    // A new role with one unticked right per module, in module order.
    void prepareNew();
    // Role `id` with the rights it has; role 1 locked.
    void prepare(int id);

    // The role nobody changes in this dialog.
    static constexpr int kLockedRole = 1;
    bool locked() const { return locked_; }

    host::TUniMainModule& module;
    db::Query qryedtRole;
    db::Query qryRoleList;
    db::Query qryTempRoles;
    dataview::QueryDataSource dsedtRole;
    dataview::QueryGridSource rightRows;

    web::DBEdit& undbdtROLENAME;
    web::DBCheckBox& undbchckbxSTSCD;
    web::DataGrid& grid;

private:
    void save() override;
    void qryedtRoleNewRecord(db::Query& query);
    void gridCheck(bool checked);
    void lock();

    bool locked_ = false;
};
