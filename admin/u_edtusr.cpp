/*
 * Edits one TB_USERS row, with the role and driver chosen from lists. After prepareNew() or
 * prepare(), the bound controls change the query's row directly, but the password box is bound to
 * nothing and its text enters the row as a hash in save(). save() runs its checks from cheap to
 * costly: required fields, mail form, then a query for a clashing login. It then restores what may
 * not change for a protected user, posts the row and writes it. prepare() records the facts these
 * steps depend on, among them whether a password is already set.
 */
#include "admin/u_edtusr.h"

#include <regex>

#include "dataview/blank_text.h"
#include "dataview/edit_stamp.h"
#include "dataview/required_fields.h"
#include "host/main_module.h"
#include "host/password.h"
#include "host/window_icons.h"
#include "web/session.h"

namespace {

constexpr int kWidth = 460;
constexpr int kFieldLeft = 12;
constexpr int kFieldWidth = kWidth - 2 * kFieldLeft;
// Two columns with a gap of 12: the full width is 460 - 24 = 436, each half (436 - 12) / 2 = 212,
// and the right column starts at 12 + 212 + 12 = 236.
constexpr int kHalfWidth = (kFieldWidth - 12) / 2;
constexpr int kRightColumn = kFieldLeft + kHalfWidth + 12;
constexpr int kEyeWidth = 32;

// Rows of the layout: each field's caption sits 20 px above it.
constexpr int kLoginTop = 30;
constexpr int kPasswordTop = 86;
constexpr int kNameTop = 166;  // room for the strength meter under the password
constexpr int kBirthTop = 222;
constexpr int kAddressTop = 278;
constexpr int kPhoneTop = 362;
constexpr int kRoleTop = 418;
constexpr int kDriverTop = 474;
constexpr int kActiveTop = 514;
constexpr int kHeight = 546;

constexpr const char* kInsertSql =
    "INSERT INTO TB_USERS\n"
    "  (ID, NM, PASSWORD, STATE, CRUSRID, EDUSRID, CRTIME, EDTIME, STSCD, ROOT, ISPSWR, LOGIN, "
    "ROLE_ID, GENDER, BIRTH_DATE, PHONENUMBER, ADDRESS, MAIL, DRIVER_ID)\n"
    "VALUES\n"
    "  (:ID, :NM, :PASSWORD, :STATE, :CRUSRID, :EDUSRID, :CRTIME, :EDTIME, :STSCD, :ROOT, "
    ":ISPSWR, :LOGIN, :ROLE_ID, :GENDER, :BIRTH_DATE, :PHONENUMBER, :ADDRESS, :MAIL, "
    ":DRIVER_ID)";
constexpr const char* kUpdateSql =
    "UPDATE TB_USERS\n"
    "SET\n"
    "  ID = :ID, NM = :NM, PASSWORD = :PASSWORD, STATE = :STATE, CRUSRID = :CRUSRID, EDUSRID = "
    ":EDUSRID, CRTIME = :CRTIME, EDTIME = :EDTIME, STSCD = :STSCD, ROOT = :ROOT, ISPSWR = "
    ":ISPSWR, LOGIN = :LOGIN, ROLE_ID = :ROLE_ID, GENDER = :GENDER, BIRTH_DATE = :BIRTH_DATE, "
    "PHONENUMBER = :PHONENUMBER, ADDRESS = :ADDRESS, MAIL = :MAIL, DRIVER_ID = :DRIVER_ID\n"
    "WHERE\n"
    "  ID = :Old_ID";
// Logins are compared as sign-in would find them: without surrounding blanks, in any case.
constexpr const char* kLoginTakenSql =
    "select first 1 ID from TB_USERS\n"
    " where ID <> :p_id and upper(trim(LOGIN)) = upper(:p_login)";

}  // namespace

// edtpassword is a plain TextEdit while the other inputs are bound to columns through dsEdtUsr.
// Binding it to PASSWORD would send the stored value to the browser and put typed text into the
// row unhashed. The queries are listed before the data sources built on them.
TfrmEdtUsr::TfrmEdtUsr(web::Session& session)
    : dataview::EditorDialog(session, kWidth, kHeight),
      module(host::TUniMainModule::of(*this)),
      qryEdtUsr(module.con(), module.trRead),
      qryRole(module.con(), module.trRead),
      qryDriver(module.con(), module.trRead),
      qryLogins(module.con(), module.trRead),
      dsEdtUsr(qryEdtUsr),
      dsRole(qryRole),
      dsDriver(qryDriver),
      genders({"МУЖЧИНА", "ЖЕНЩИНА"}),
      undbdtLOGIN(placed(add<web::DBEdit>(dsEdtUsr, "LOGIN"), "undbdtLOGIN", kFieldLeft,
                         kTopBarHeight + kLoginTop, kFieldWidth)),
      edtpassword(placed(add<web::TextEdit>(), "edtpassword", kFieldLeft,
                         kTopBarHeight + kPasswordTop, kFieldWidth - kEyeWidth - 4)),
      UniSFButton1(add<web::Button>()),
      undbdtNM(placed(add<web::DBEdit>(dsEdtUsr, "NM"), "undbdtNM", kFieldLeft,
                      kTopBarHeight + kNameTop, kFieldWidth)),
      undbdtmpckrBIRTH_DATE(placed(add<web::DBDateEdit>(dsEdtUsr, "BIRTH_DATE"),
                                   "undbdtmpckrBIRTH_DATE", kFieldLeft, kTopBarHeight + kBirthTop,
                                   kHalfWidth)),
      cbbGENDER(placed(add<web::DBLookupComboBox>(dsEdtUsr, "GENDER"), "cbbGENDER", kRightColumn,
                       kTopBarHeight + kBirthTop, kHalfWidth)),
      undbmADDRESS(placed(add<web::DBMemo>(dsEdtUsr, "ADDRESS"), "undbmADDRESS", kFieldLeft,
                          kTopBarHeight + kAddressTop, kFieldWidth, 56)),
      undbdtPHONENUMBER(placed(add<web::DBEdit>(dsEdtUsr, "PHONENUMBER"), "undbdtPHONENUMBER",
                               kFieldLeft, kTopBarHeight + kPhoneTop, kHalfWidth)),
      undbdtMAIL(placed(add<web::DBEdit>(dsEdtUsr, "MAIL"), "undbdtMAIL", kRightColumn,
                        kTopBarHeight + kPhoneTop, kHalfWidth)),
      cbbROLE_ID(placed(add<web::DBLookupComboBox>(dsEdtUsr, "ROLE_ID"), "cbbROLE_ID", kFieldLeft,
                        kTopBarHeight + kRoleTop, kFieldWidth)),
      cbbDRIVER_ID(placed(add<web::DBLookupComboBox>(dsEdtUsr, "DRIVER_ID"), "cbbDRIVER_ID",
                          kFieldLeft, kTopBarHeight + kDriverTop, kFieldWidth)),
      undbchckbxSTSCD(placed(add<web::DBCheckBox>(dsEdtUsr, "STSCD", "Активный"), "undbchckbxSTSCD",
                             kFieldLeft, kTopBarHeight + kActiveTop, 200)) {
    setName("frmEdtUsr");
    caption(*this, "ЛОГИН", kFieldLeft, kTopBarHeight + kLoginTop - 20, true);
    caption(*this, "ПАРОЛЬ", kFieldLeft, kTopBarHeight + kPasswordTop - 20, true);
    caption(*this, "Ф.И.О", kFieldLeft, kTopBarHeight + kNameTop - 20, true);
    caption(*this, "ДАТА РОЖДЕНИЕ", kFieldLeft, kTopBarHeight + kBirthTop - 20);
    caption(*this, "ПОЛ", kRightColumn, kTopBarHeight + kBirthTop - 20);
    caption(*this, "АДРЕС", kFieldLeft, kTopBarHeight + kAddressTop - 20);
    caption(*this, "ТЕЛЕФОН", kFieldLeft, kTopBarHeight + kPhoneTop - 20);
    caption(*this, "E-MAIL", kRightColumn, kTopBarHeight + kPhoneTop - 20);
    caption(*this, "ТИП ПОЛЬЗОВАТЕЛЯ", kFieldLeft, kTopBarHeight + kRoleTop - 20, true);
    caption(*this, "ВОДИТЕЛЬ", kFieldLeft, kTopBarHeight + kDriverTop - 20);
    setFirstField(undbdtLOGIN);
    setEditedQueries({&qryEdtUsr});

    edtpassword.setPassword(true);
    edtpassword.setMaxLength(kPasswordLength);
    edtpassword.setEmptyText(kNewPasswordText);
    edtpassword.setAutocomplete("new-password");
    edtpassword.setStrengthMeter(true);
    UniSFButton1.setName("UniSFButton1");
    UniSFButton1.setIcon("fa fa-eye");
    UniSFButton1.setTheme("flat");
    UniSFButton1.setColor("#5B6B80");
    UniSFButton1.setHint("Показать или скрыть пароль");
    UniSFButton1.setTabStop(false);
    // The button starts at 12 + 436 - 32 = 416. The password box ends at 412, which leaves a gap
    // of 4.
    UniSFButton1.setPosition(kFieldLeft + kFieldWidth - kEyeWidth, kTopBarHeight + kPasswordTop);
    UniSFButton1.setWidth(kEyeWidth);
    UniSFButton1.setHeight(kFieldHeight);
    undbdtmpckrBIRTH_DATE.setFormat("dd.MM.yyyy");
    // NM serves as both key and shown text, so GENDER stores the word itself and not a number.
    // Changing a word in the list would leave stored rows without a matching entry.
    cbbGENDER.setListSource(genders, "NM", "NM");
    // A Russian number whole: "+7 (912) 345-67-89".
    undbdtPHONENUMBER.setInputMask("+9 (999) 999-99-99");
    undbdtPHONENUMBER.setInputType("tel");
    undbdtMAIL.setInputType("email");
    cbbROLE_ID.setListSource(dsRole, "ID", "ROLE_CHOICE");
    cbbROLE_ID.setEmptyText("Выберите тип пользователья");
    // A user linked to a driver works that driver's day on the phone page, never the office.
    cbbDRIVER_ID.setListSource(dsDriver, "ID", "NM");
    cbbDRIVER_ID.setEmptyText("Не водитель");
    qryDriver.setSql("select ID, NM from TB_DRIVER order by NM");

    qryEdtUsr.setSql("select * from tb_users");
    qryEdtUsr.setKeyFields("ID");
    // The key is drawn on append, because loginTaken() compares with it before a new user has been
    // written.
    qryEdtUsr.setKeyGenerator("ID", "GEN_TB_USERS_ID", db::GeneratorMode::OnAppend);
    qryEdtUsr.setInsertSql(kInsertSql);
    qryEdtUsr.setUpdateSql(kUpdateSql);
    qryEdtUsr.onNewRecord = [this](db::Query& query) { qryEdtUsrNewRecord(query); };
    qryEdtUsr.beforePost = [this](db::Query& query) { qryEdtUsrBeforePost(query); };
    qryRole.setSql(
        "select * from TBL_ROLE\n"
        "order by id");
    // The drop-down names each role by its number and its name.
    qryRole.addCalculatedField("ROLE_CHOICE", db::FieldType::Text, 120);
    qryRole.onCalcFields = [](db::Query& query) {
        query.field("ROLE_CHOICE")
            .setValue(query.field("ID").asString() + " " + query.field("ROLENAME").asString());
    };
    qryLogins.setSql(kLoginTakenSql);

    // From here on, changes in the row's data call dsEdtUsrDataChange(), which may happen before
    // the query has been opened.
    rowWatch_ = dsEdtUsr.subscribe([this] { dsEdtUsrDataChange(); });
    UniSFButton1.onClick = [this] { UniSFButton1Click(); };
    // Gives the dialog a list of required fields from the start; prepare() and save() build it
    // again once they know more about the password.
    checkOrder();
}

void TfrmEdtUsr::prepareNew() {
    setCaption("Создание пользователя");
    setIcon(module.iconwindows.icon(host::kCreateWindowIcon));
    // The lists behind the role and driver boxes are opened before the row, so a key such as
    // ROLE_ID 3 can be shown as a name as soon as the row arrives.
    qryRole.open();
    qryDriver.open();
    pointAt(qryEdtUsr, "select * from tb_users where ID=-1", std::nullopt);
    qryEdtUsr.append();
}

void TfrmEdtUsr::prepare(int id) {
    setCaption("Редактирование пользователя");
    setIcon(module.iconwindows.icon(host::kEditWindowIcon));
    // Marks the row as a stored one, which makes qryEdtUsrBeforePost() stamp it; prepareNew()
    // leaves the flag alone.
    existing_ = true;
    qryRole.open();
    qryDriver.open();
    pointAt(qryEdtUsr, "select * from tb_users where ID = :p_id", id);
    qryEdtUsr.edit();
    // The stored password never leaves the server: the box starts empty and says whether
    // a password is already set.
    const std::string stored = qryEdtUsr.field("PASSWORD").asString();
    // A password counts as set in either of two stored forms: a hash, or a text that
    // UnscrambleText() turns into something non-empty. If neither holds, the box becomes required
    // and its hint asks for a new password.
    passwordKept_ = host::isPasswordHash(stored) || !module.UnscrambleText(stored).empty();
    edtpassword.setEmptyText(passwordKept_ ? kKeptPasswordText : kNewPasswordText);
    const db::Field& root = qryEdtUsr.field("ROOT");
    // A null ROOT counts as unprotected, and so does any value other than 1.
    protected_ = !root.isNull() && root.asInteger() == 1;
    // Status and role are remembered as loaded, before the user can touch them;
    // keepProtectedFields() puts these values back when saving.
    storedStatus_ = qryEdtUsr.field("STSCD").value();
    storedRole_ = qryEdtUsr.field("ROLE_ID").value();
    // passwordKept_ may have changed since the constructor built the list.
    checkOrder();
}

// Lists the required fields from the top of the dialog down: login, password, name, role. With a
// kept password and an empty box the password is left out, giving three entries, otherwise four.
// The answer changes as the user types, so save() calls this again.
void TfrmEdtUsr::checkOrder() {
    std::vector<dataview::RequiredField> fields{{&undbdtLOGIN, "Не заполнена логин"}};
    // A kept password needs no box; whatever is typed in it must be a password, though.
    if (!passwordKept_ || !edtpassword.text().empty()) {
        fields.push_back({&edtpassword, "Не заполнена пароль"});
    }
    fields.push_back({&undbdtNM, "Не заполнена Ф.И.О"});
    fields.push_back({&cbbROLE_ID, "Не заполнена тип пользователья"});
    setRequiredFields(std::move(fields));
}

void TfrmEdtUsr::qryEdtUsrNewRecord(db::Query& query) {
    dataview::stampNewRow(query, module.UserId);
}

// Runs inside post(), so EDTIME is the time of saving, not of opening the dialog. A new row is
// left to stampNewRow(), which has already filled its creator and creation time.
void TfrmEdtUsr::qryEdtUsrBeforePost(db::Query& query) {
    if (existing_) {
        dataview::stampEditedRow(query, module.UserId);
    }
}

void TfrmEdtUsr::dsEdtUsrDataChange() {
    // The query may still be closed when this is called, and findField() may give no field; both
    // cases, like a null ROOT, count as an ordinary user.
    const db::Field* root = qryEdtUsr.active() ? qryEdtUsr.findField("ROOT") : nullptr;
    const bool isRoot = root != nullptr && !root->isNull() && root->asInteger() == 1;
    // The active flag is hidden and the role made read-only for a user with ROOT 1. This governs
    // what the dialog shows; keepProtectedFields() enforces the same rule on the row at saving.
    undbchckbxSTSCD.setVisible(!isRoot);
    cbbROLE_ID.setReadOnly(isRoot);
}

void TfrmEdtUsr::UniSFButton1Click() {
    // The browser holds only what was typed in this dialog; showing it reveals nothing stored.
    const bool masked = edtpassword.password();
    edtpassword.setPassword(!masked);
    // masked is the state before the click: a hidden password becomes visible and the icon turns
    // into the crossed eye, and the next click reverses both.
    UniSFButton1.setIcon(masked ? "fa fa-eye-slash" : "fa fa-eye");
}

bool TfrmEdtUsr::mailWellFormed() {
    // Something before one "@", and a domain with a dot after it; no blanks.
    static const std::regex form(R"([^@\s]+@[^@\s.]+(\.[^@\s.]+)+)");
    const std::string mail = dataview::trimmed(undbdtMAIL.text());
    if (mail.empty() || std::regex_match(mail, form)) {
        return true;
    }
    call(undbdtMAIL, "Неверный адрес электронной почты");
    return false;
}

// Looks for another user with this login, leaving out the row being edited so that a user can be
// saved with his login unchanged. The ID must not be null, as "ID <> null" is true for no row and
// every login would seem free. The caller trims the login, because the SQL trims just the stored
// side: "ivan" clashes with a stored " Ivan ".
bool TfrmEdtUsr::loginTaken(const std::string& login) {
    // Closed before the parameters change, so that open() runs the query with the new values and
    // not with those of an earlier attempt.
    qryLogins.close();
    qryLogins.setParameter("p_id", qryEdtUsr.field("ID").value());
    qryLogins.setParameter("p_login", login);
    qryLogins.open();
    const bool taken = !qryLogins.isEmpty();
    qryLogins.close();
    return taken;
}

// Puts back the status and role that prepare() remembered, whatever the controls have written to
// the row. The row must be in edit state, so save() calls this after edit() and before post(). A
// field is set just when it differs, so untouched values are not written again.
void TfrmEdtUsr::keepProtectedFields() {
    if (!protected_) {
        return;
    }
    if (qryEdtUsr.field("STSCD").value() != storedStatus_) {
        qryEdtUsr.field("STSCD").setValue(storedStatus_);
    }
    if (qryEdtUsr.field("ROLE_ID").value() != storedRole_) {
        qryEdtUsr.field("ROLE_ID").setValue(storedRole_);
    }
}

void TfrmEdtUsr::save() {
    // Text may have been typed into the password box or cleared from it since the last call, which
    // decides whether the box is required.
    checkOrder();
    // The mail form is checked once the required fields are filled, so the user gets one complaint
    // at a time.
    if (!inputComplete() || !mailWellFormed()) {
        return;
    }
    const std::string login = dataview::trimmed(undbdtLOGIN.text());
    // Asked before the code below changes the row, so a taken login leaves the input as it was and
    // the user can pick another.
    if (loginTaken(login)) {
        session().messageBox(dataview::duplicateKeyAlert(kDuplicateLogin));
        return;
    }
    // post() below takes the row out of editing. If the write is then refused, the dialog stays
    // open with the row in browse state, and a second save has to reopen it before setting fields.
    if (qryEdtUsr.state() == db::DatasetState::Browse) {
        qryEdtUsr.edit();
    }
    keepProtectedFields();
    // Stored as sign-in looks it up: without surrounding blanks.
    if (qryEdtUsr.field("LOGIN").asString() != login) {
        qryEdtUsr.field("LOGIN").setValue(login);
    }
    const std::string password = dataview::trimmed(edtpassword.text());
    // An empty box means no new password, so PASSWORD keeps what it holds. Otherwise the hash of
    // the trimmed text is stored, not the text.
    if (!password.empty()) {
        qryEdtUsr.field("PASSWORD").setValue(host::hashPassword(password));
    }
    // Fires qryEdtUsrBeforePost(), so the edit stamp is in the row before writeChanges() sends it.
    // All field changes must come before this line.
    qryEdtUsr.post();
    // On false the posted row stays in the query and the dialog open, ready for another attempt.
    if (!writeChanges(module.trWrite, {&qryEdtUsr})) {
        return;
    }
    closeSaved(qryEdtUsr.field("ID").asInteger());
}
