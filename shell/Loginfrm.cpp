/*
 * Shows the login window and takes an attempt from the typed login and password to a signed-in
 * session, the driver's page or a refusal. An attempt must pass the empty-field checks, the
 * throttle and the limit on password checks before the user table is asked. The verdict is
 * recorded first and acted on afterwards. A successful check leaves the user's id, name and role
 * in the main module, and the click handler relies on them when it marks the session as signed in.
 * A scope guard gives the database attachment back on the ways out that leave nobody signed in.
 */
#include "shell/Loginfrm.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "dataview/blank_text.h"
#include "db/attachment_limit.h"
#include "db/win1251.h"
#include "db/write_protocol.h"
#include "host/main_module.h"
#include "web/session.h"
#include "web/steady_clock.h"

namespace shell {
namespace {

constexpr const char* kFont = "Roboto Cn";
// The characters TB_USERS.LOGIN holds.
constexpr int kLoginLength = 30;
constexpr const char* kTextColor = "#5C525C";

// One look for the sign-in messages: the constructor prepares two fixed ones from it, and the busy
// and throttled refusals build theirs when needed.
web::Toast loginToast(std::string message, std::string style, std::string icon) {
    web::Toast toast;
    toast.title = "Ошибка авторизации";
    toast.message = std::move(message);
    toast.style = std::move(style);
    toast.icon = std::move(icon);
    toast.size = "small";
    toast.timeoutMs = 1000;
    toast.position = "topCenter";
    toast.offset = 20;
    toast.spacing = 20;
    toast.animation = "fade";
    return toast;
}

web::Label& heading(web::Form& form, const char* name, const char* text, int top) {
    auto& label = form.add<web::Label>(text);
    label.setName(name);
    label.setFont(kFont, 16);
    label.setColor(kTextColor);
    label.setAlign("center");
    label.setPosition(0, top);
    label.setWidth(340);
    return label;
}

web::TextEdit& field(web::Form& form, const char* name, const char* label, const char* placeholder,
                     int top) {
    auto& edit = form.add<web::TextEdit>();
    edit.setName(name);
    edit.setFieldLabel(std::string(label) + ":", 50);
    edit.setEmptyText(placeholder);
    edit.setFont(kFont, 13);
    edit.setSelectOnFocus(true);
    edit.setPosition(16, top);
    edit.setWidth(280);
    edit.setHeight(30);
    return edit;
}

web::Image& fieldIcon(web::Form& form, const char* name, const char* iconClass, int top) {
    auto& image = form.add<web::Image>();
    image.setName(name);
    image.setIcon(iconClass);
    // The icon is 24 high beside a field 30 high, so 3 down centres it; the field ends at 16 + 280
    // = 296, which leaves a gap of 8.
    image.setPosition(304, top + 3);
    image.setWidth(24);
    image.setHeight(24);
    return image;
}

// Whichever way a sign-in attempt leaves (refused, failed, or thrown out of by a database
// error), a page nobody signed in to gives its attachment back: a stranger's pages hold none
// while they wait at the login form.
class AttachmentReturn {
public:
    // Only a reference is kept, so the form must outlive this object.
    explicit AttachmentReturn(web::Component& form) : form_(form) {}
    ~AttachmentReturn() {
        // Asked at the moment of leaving, not at construction, so a success must mark the session
        // signed in before the scope ends.
        if (form_.session().signedIn()) {
            return;
        }
        // This may run while another exception is unwinding the stack, and an exception escaping a
        // destructor ends the program, so a failure is only logged.
        try {
            host::TUniMainModule::of(form_).releaseAttachment();
        } catch (const std::exception& error) {
            spdlog::warn("giving back a login page's attachment failed: {}", error.what());
        }
    }
    AttachmentReturn(const AttachmentReturn&) = delete;
    AttachmentReturn& operator=(const AttachmentReturn&) = delete;

private:
    web::Component& form_;
};

}  // namespace

// The helpers add controls to the form while the members are still being initialised; this works
// because the web::Form base is complete by then.
TfrmLogin::TfrmLogin(web::Session& session)
    : web::Form(session),
      UniLabel1(heading(*this, "UniLabel1", "Добро пожаловать в систему BrimlowWater v.1.0", 14)),
      UniLabel2(heading(*this, "UniLabel2", "Для работы введите логин и пароль", 40)),
      undtLogin(field(*this, "undtLogin", "Логин", "Введите логин", 80)),
      undtpass(field(*this, "undtpass", "Пароль", "Введите пароль", 122)),
      UniImage3(fieldIcon(*this, "UniImage3", "fa fa-user", 80)),
      UniImage2(fieldIcon(*this, "UniImage2", "fa fa-lock", 122)),
      UniImage1(add<web::Image>()),
      btnLogin(add<web::Button>("Авторизация")),
      btnCancel(add<web::Button>("Отмена")),
      ErrorGlowFC(loginToast("Неправильний логин или пароль", "error", "fa fa-lock")),
      WarningGlow(loginToast("Логин не активный", "notice", "fa fa-user")) {
    setName("TfrmLogin");
    setCaption("Авторизация");
    setClientSize(526, 221);
    setBackground("#FFFFFF");
    setClosable(false);
    setKeyNavigation(true);

    undtLogin.setMaxLength(kLoginLength);
    undtpass.setPassword(true);
    undtpass.setReadOnlyUntilFocus(true);

    UniImage1.setName("UniImage1");
    UniImage1.setUrl(session.urlPath() + "/files/login.png");
    UniImage1.setProportional(true);
    UniImage1.setPosition(336, 12);
    UniImage1.setWidth(180);
    UniImage1.setHeight(196);

    const auto& images = host::nativeImages();
    btnLogin.setName("btnLogin");
    btnLogin.setIcon(images.icon(6));
    btnLogin.setTheme("primary");
    btnLogin.setPosition(72, 170);
    btnLogin.setWidth(130);
    btnLogin.onClick = [this] { btnLoginClick(); };

    btnCancel.setName("btnCancel");
    btnCancel.setIcon(images.icon(5));
    btnCancel.setTabStop(false);
    btnCancel.setPosition(212, 170);
    btnCancel.setWidth(100);
    btnCancel.onClick = [this] { close(web::ModalResult::Cancel); };

    // Submitting the form takes the same path as the button, so neither way skips a check.
    onSubmit = [this] { btnLoginClick(); };
    onCancel = [this] { close(web::ModalResult::Cancel); };
    onReady = [this] { UniLoginFormReady(); };
    // The constructor's parameter `session` hides the member function of that name, hence the
    // explicit `this->`.
    onShow = [this] { this->session().focus(undtLogin); };
}

void TfrmLogin::UniLoginFormReady() {
    // The page behind the window shows bg.jpg, fixed, centred and covering the page.
    session().setPageBackground(session().urlPath() + "/files/bg.jpg");
}

void TfrmLogin::btnLoginClick() {
    if (undtLogin.text().empty()) {
        session().focus(undtLogin);
        return;
    }
    if (undtpass.text().empty()) {
        session().focus(undtpass);
        return;
    }
    const std::string login = dataview::trimmed(undtLogin.text());
    // The throttle is asked before a check slot is taken or a query run, so a held-back attempt
    // uses neither. It has already told the user, so there is nothing left to do here.
    if (throttled(login)) {
        return;
    }
    auto* checks = host::TUniMainModule::of(*this).passwordChecks();
    // Without a limiter the slot stays empty and the attempt goes on; with one, an empty slot
    // means the server is busy. The variable lives until the method returns, so it spans the hash
    // check and any rehash of an old password.
    auto slot = checks != nullptr ? checks->take(session().busySignIns()) : std::nullopt;
    if (checks != nullptr && !slot) {
        // A busy refusal says nothing about the password, so it is noted separately and neither
        // recorded nor counted as a failed sign-in.
        session().noteBusySignIn(web::steadyMilliseconds());
        session().toast(loginToast(db::kServerBusy, "error", "fa fa-lock"));
        undtpass.setText("");
        session().focus(undtpass);
        return;
    }
    session().showMask("подождите...");
    session().flush();
    // Created only now, as the returns above come before the credentials are looked up. Being
    // declared after `slot`, it is destroyed first, so the attachment is given back before the
    // slot goes.
    const AttachmentReturn attachmentReturn(*this);
    CheckResult result = CheckResult::Unknown;
    try {
        result = checkCredentials(login, dataview::trimmed(undtpass.text()));
    } catch (...) {
        // Without this the page would stay masked after a database error. Rethrowing also skips
        // the recording below, so such an error counts as neither a success nor a wrong password.
        session().hideMask();
        throw;
    }
    // Recorded before the branches, so that each verdict is noted whichever way the method then
    // leaves.
    record(login, result);
    if (result == CheckResult::Driver) {
        // A driver never gets the office: the page goes to his own.
        session().hideMask();
        // The session is not marked signed in on this path, so the guard above gives the
        // attachment back on return.
        session().end(session().urlPath() + "/driver/");
        return;
    }
    if (result == CheckResult::SignedIn) {
        auto& module = host::TUniMainModule::of(*this);
        // The module's UserId and UserName used here were set by checkCredentials, which does so
        // only for the SignedIn result.
        module.con().setGuest(false);
        // The database's change history names this user for everything the session writes.
        module.con().serve(db::ServedUser{module.UserId, module.UserName});
        // Must come before the return: the guard looks at this mark and would otherwise release
        // the attachment of a user who has just signed in.
        session().markSignedIn();
        session().hideMask();
        close(web::ModalResult::Ok);
        return;
    }
    // An unknown login and a wrong password share one message. The inactive notice appears only
    // after the password has matched, so it reveals nothing to someone guessing.
    session().toast(result == CheckResult::Inactive ? WarningGlow : ErrorGlowFC);
    failureSteps();
}

// Returns true when the attempt is held back, with the refusal already shown and the password
// cleared; the caller then just stops.
bool TfrmLogin::throttled(const std::string& login) {
    auto* guard = host::TUniMainModule::of(*this).signIns();
    // Without a guard the wait is zero and no attempt is held back.
    const auto wait = guard != nullptr ? guard->waitFor(login, session().remoteAddress())
                                       : std::chrono::seconds(0);
    if (wait.count() == 0) {
        return false;
    }
    // A held-back guess counts against its page like a failed one: where too many pages
    // nobody signed in to are open, a guesser's pages end before a fresh login page.
    session().noteFailedSignIn();
    // Only the log line depends on this test; the toast and the cleared password follow for every
    // held-back attempt.
    if (session().firstFailureOfRequest()) {
        spdlog::warn("sign-in of '{}' from {} refused: too many failed attempts",
                     host::loggableLogin(login), session().remoteAddress());
    }
    session().toast(loginToast(
        fmt::format("Слишком много неудачных попыток входа. Повторите через {} с.", wait.count()),
        "error", "fa fa-lock"));
    undtpass.setText("");
    session().focus(undtpass);
    return true;
}

// Passes the verdict to the sign-in guard under this login and remote address, which are the same
// two values throttled() asks about.
void TfrmLogin::record(const std::string& login, CheckResult result) {
    const host::SignInOutcome outcome(host::TUniMainModule::of(*this).signIns(), "sign-in", login,
                                      session().remoteAddress());
    switch (result) {
        case CheckResult::Driver:
            outcome.succeeded("a driver, sent to the driver's page");
            break;
        case CheckResult::SignedIn:
            outcome.succeeded();
            break;
        // The password was right here, so unlike the Unknown case the page's failed sign-ins are
        // not raised.
        case CheckResult::Inactive:
            outcome.refused("the login is not active");
            break;
        case CheckResult::Unknown:
            outcome.failed();
            session().noteFailedSignIn();
            break;
    }
}

// Expects both texts already trimmed. Only SignedIn changes the user fields of the module; the
// other results leave them as they were.
TfrmLogin::CheckResult TfrmLogin::checkCredentials(const std::string& login,
                                                   const std::string& password) {
    auto& module = host::TUniMainModule::of(*this);
    if (!db::firstCharacterOutsideWin1251(login).empty()) {
        // No stored login holds such a character: the database is not asked.
        host::verifyAgainstNoUser(password);
        return CheckResult::Unknown;
    }
    auto& qryUsers = module.qryUsers;
    // The user is selected by login alone; the password is checked here, against an
    // Argon2id hash or, for accounts not signed in since hashing came, the scrambled form.
    // Hashes are checked on the session's worker thread, so no more run at once than the
    // server has workers.
    qryUsers.close();
    qryUsers.setSql("select * from TB_USERS where login = :p_usrlogin");
    // Bound as a parameter, so the typed text never becomes part of the SQL.
    qryUsers.setParameter("p_usrlogin", login);
    qryUsers.open();
    const std::string scrambled = module.ScrambleText(password);
    // Every attempt that finds no user by a hash costs one hash check all the same.
    bool hashChecked = false;

    // Several rows may carry the same login: a row whose password does not match is passed over,
    // and the first that matches decides the result.
    for (qryUsers.first(); !qryUsers.eof(); qryUsers.next()) {
        const std::string stored = qryUsers.field("PASSWORD").asString();
        const bool hashed = host::isPasswordHash(stored);
        hashChecked = hashChecked || hashed;
        // The form of the stored value picks the comparison. An empty stored value matches
        // nothing, whatever was typed.
        const bool matches = hashed ? host::verifyPassword(stored, password)
                                    : !stored.empty() && stored == scrambled;
        if (!matches) {
            continue;
        }
        const db::Field& status = qryUsers.field("STSCD");
        // A NULL status counts as active; only an explicit 0 refuses. This is tested before the
        // driver column, so an inactive driver is refused and not sent to his page.
        if (!status.isNull() && status.asInt64() == 0) {
            return CheckResult::Inactive;
        }
        // A missing column is tolerated: without DRIVER_ID no login is taken for a driver.
        if (const db::Field* driver = qryUsers.findField("DRIVER_ID");
            driver != nullptr && !driver->isNull()) {
            qryUsers.close();
            return CheckResult::Driver;
        }
        // The values are copied out before the query is closed, and `id` is kept for the password
        // upgrade that follows.
        const auto id = qryUsers.field("ID").asInteger();
        module.UserName = qryUsers.field("NM").asString();
        module.RoleId = qryUsers.field("ROLE_ID").asInteger();
        module.UserId = id;
        qryUsers.close();
        // The typed password is at hand only during a sign-in, so this is where an old value can
        // be replaced by a hash. The upgrade handles its own errors, and the result stays
        // SignedIn.
        if (!hashed) {
            upgradeLegacyPassword(module, id, password);
        }
        return CheckResult::SignedIn;
    }
    // Reached with the flag unset when no row was found or the rows held only old-style values;
    // one check is then spent here. After a failed hash comparison the flag is set and no second
    // one is made.
    if (!hashChecked) {
        host::verifyAgainstNoUser(password);
    }
    return CheckResult::Unknown;
}

// Shared by the Unknown and Inactive results. The login text stays for correction and takes the
// focus, while the busy and throttled refusals focus the password field.
void TfrmLogin::failureSteps() {
    session().hideMask();
    session().focus(undtLogin);
    undtpass.setText("");
}

void upgradeLegacyPassword(host::TUniMainModule& module, std::int32_t userId,
                           const std::string& password) {
    try {
        // Hashing is slow by design, so it is done before the write begins and does not prolong
        // the transaction.
        const std::string hash = host::hashPassword(password);
        db::runWriteProtocol(module.trWrite, {}, [&] {
            auto& update =
                module.setUnisql("update TB_USERS set PASSWORD = :p_hash where ID = :p_id");
            update.setParameter("p_hash", hash);
            update.setParameter("p_id", userId);
            update.execute(module.trWrite);
        });
    } catch (const std::exception& error) {
        // The sign-in stands; the stored value is replaced at a later sign-in.
        spdlog::warn("replacing user {}'s legacy password value failed: {}", userId, error.what());
    }
}

}  // namespace shell
