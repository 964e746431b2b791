/*
 * Sets up the users register on the shared frame and adds one command of its own, lifting a
 * sign-in hold. The list's queries and columns come from usersList, and the extra button sits in
 * the base frame's header. Its handler takes the login from the list's current row and passes it
 * to the sign-in guard held by the session module.
 */
#include "admin/u_userslist.h"

#include <spdlog/spdlog.h>

#include "admin/list_session.h"
#include "admin/u_edtusr.h"
#include "dataview/tool_button.h"
#include "host/main_module.h"
#include "host/sign_in_guard.h"

namespace {

using dataview::actionsColumn;
using dataview::alwaysShown;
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
    // The login has no column here, yet the queries must keep returning it, because
    // btnLiftSignInHoldClick reads it from the row.
    list.columns = {listColumn("ID", "НОМЕР ПОЛЬЗОВАТЕЛЯ", 150),
                    listColumn("NM", "ПОЛНОЕ ИМЯ", 250),
                    listColumn("ROLENAME", "ТИП ПОЛЬЗОВАТЕЛЯ", 150),
                    listColumn("CRTIME", "ДАТА ДОБАВЛЕНИЕ", 150),
                    listColumn("CRTUSRNM", "КТО ДОБАВИЛ", 150),
                    listColumn("EDTIME", "ДАТА ИЗМЕНЕНИЯ", 150),
                    listColumn("UPDUSRNM", "КТО ИЗМЕНИЛ", 150),
                    listColumn("STSNM", "СОСТОЯНИЯ", 100),
                    actionsColumn(),
                    alwaysShown(hiddenColumn("ROOT", "ROOT", 64))};
    return list;
}

}  // namespace

Tframe_users::Tframe_users(web::Component& owner)
    : ReferenceListFrame(owner, admin::listSession(owner), usersList()),
      btnLiftSignInHold(
          dataview::toolButton(header, "Снять блокировку входа", "unlock", "warning")) {
    setName("Tframe_users");
    btnLiftSignInHold.setName("btnLiftSignInHold");
    btnLiftSignInHold.onClick = [this] { btnLiftSignInHoldClick(); };
}

// Does nothing, and shows no message, when the list has no rows or the module has no sign-in
// guard.
void Tframe_users::btnLiftSignInHoldClick() {
    auto& module = host::TUniMainModule::of(*this);
    if (qryList.isEmpty() || module.signIns() == nullptr) {
        return;
    }
    const std::string login = qryList.field("LOGIN").asString();
    // Comes before the log entry and the toast, so neither reports success if lifting throws. The
    // guard gets the login exactly as stored, while the log gets the form made by loggableLogin.
    module.signIns()->lift(login);
    spdlog::info("{} lifted the sign-in hold of '{}'", module.UserName, host::loggableLogin(login));
    web::Toast done;
    done.title = "Пользователи";
    done.message = "Блокировка входа снята: " + login;
    done.style = "success";
    session().toast(done);
}

void Tframe_users::openEditor(std::optional<int> id) {
    showEditor<TfrmEdtUsr>(id);
}
