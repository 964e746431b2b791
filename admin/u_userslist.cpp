#include "admin/u_userslist.h"

#include "admin/list_session.h"
#include "admin/u_edtusr.h"

namespace {

using dataview::actionsColumn;
using dataview::hiddenColumn;
using dataview::listColumn;

dataview::ReferenceList usersList() {
    dataview::ReferenceList list;
    list.pictureUrl = "dropline/files/users.png";
    list.pictureWidth = 40;
    list.font = "Roboto";
    list.addName = "UniThemeButton1";
    list.addCaption = "Добавить пользователя";
    list.refreshName = "UniThemeButton2";
    list.openSql = "select * from v_users";
    list.searchSql =
        "select *\n"
        "  from V_USERS\n"
        " where " +
        dataview::searchCondition({"NM"});
    list.fullSql = "select * from V_USERS order by id";
    list.columns = {listColumn("ID", "НОМЕР ПОЛЬЗОВАТЕЛЯ", 150),
                    listColumn("NM", "ПОЛНОЕ ИМЯ", 250),
                    listColumn("ROLENAME", "ТИП ПОЛЬЗОВАТЕЛЯ", 150),
                    listColumn("CRTIME", "ДАТА ДОБАВЛЕНИЕ", 150),
                    listColumn("CRTUSRNM", "КТО ДОБАВИЛ", 150),
                    listColumn("EDTIME", "ДАТА ИЗМЕНЕНИЯ", 150),
                    listColumn("UPDUSRNM", "КТО ИЗМЕНИЛ", 150),
                    listColumn("STSNM", "СОСТОЯНИЯ", 100),
                    actionsColumn(),
                    hiddenColumn("ROOT", "ROOT", 64)};
    list.notHideable = {0, 9, 10};
    return list;
}

}  // namespace

Tframe_users::Tframe_users(web::Component& owner)
    : ReferenceListFrame(owner, admin::listSession(owner, &host::TUniMainModule::LastUserId),
                         usersList()) {
    setName("Tframe_users");
}

void Tframe_users::openEditor(std::optional<int> id) {
    showEditor<TfrmEdtUsr>(id);
}
