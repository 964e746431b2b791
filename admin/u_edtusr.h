#pragma once

#include <cstdint>

#include "dataview/editor_dialog.h"
#include "dataview/query_data_source.h"
#include "dataview/text_list_source.h"
#include "db/query.h"
#include "web/controls/date_picker.h"
#include "web/controls/db_controls.h"

namespace host {
class TUniMainModule;
}

// The users editor: who may sign in (login, password, active flag), as what role, and the
// person's details. Passwords are stored only as Argon2id hashes and never sent to the
// browser: an existing user's password box starts empty, and leaving it empty keeps the
// stored password. A protected (ROOT) user cannot be deactivated or given another role,
// whatever the browser sends. A login another user already has is refused, since sign-in
// could only ever find one of the two.
class TfrmEdtUsr : public dataview::EditorDialog {
public:
    explicit TfrmEdtUsr(web::Session& session);

    // A new user: a blank active row with its key drawn.
    void prepareNew();
    // User `id`, in edit state, the password box empty.
    void prepare(int id);

    static constexpr const char* kDuplicateLogin = "Такой логин уже есть в базе!!!";
    static constexpr const char* kNewPasswordText = "Введите пароль";
    static constexpr const char* kKeptPasswordText = "Пароль задан — введите новый, чтобы сменить";
    static constexpr int kPasswordLength = 24;

    host::TUniMainModule& module;
    db::Query qryEdtUsr;
    db::Query qryRole;
    db::Query qryDriver;  // the drivers a user may be linked to
    db::Query qryLogins;  // other users' logins, for the duplicate check
    dataview::QueryDataSource dsEdtUsr;
    dataview::QueryDataSource dsRole;
    dataview::QueryDataSource dsDriver;
    dataview::TextListSource genders;

    web::DBEdit& undbdtLOGIN;
    web::TextEdit& edtpassword;
    web::Button& UniSFButton1;
    web::DBEdit& undbdtNM;
    web::DBDateEdit& undbdtmpckrBIRTH_DATE;
    web::DBLookupComboBox& cbbGENDER;
    web::DBMemo& undbmADDRESS;
    web::DBEdit& undbdtPHONENUMBER;
    web::DBEdit& undbdtMAIL;
    web::DBLookupComboBox& cbbROLE_ID;
    web::DBLookupComboBox& cbbDRIVER_ID;
    web::DBCheckBox& undbchckbxSTSCD;

private:
    void save() override;
    void qryEdtUsrNewRecord(db::Query& query);
    void qryEdtUsrBeforePost(db::Query& query);
    void dsEdtUsrDataChange();
    void UniSFButton1Click();
    void checkOrder();
    // An e-mail address, when one is typed, of the form name@domain.zone; otherwise a callout
    // at its box.
    bool mailWellFormed();
    bool loginTaken(const std::string& login);
    void keepProtectedFields();

    bool existing_ = false;      // opened for a user already stored
    bool passwordKept_ = false;  // the stored password is usable; an empty box keeps it
    // What a protected user had when read: restored on save whatever was sent.
    bool protected_ = false;
    db::Value storedStatus_;
    db::Value storedRole_;
    web::DataSource::Subscription rowWatch_;
};
