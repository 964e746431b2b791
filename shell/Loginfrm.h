#pragma once

#include <cstdint>
#include <string>

#include "web/controls/basic.h"
#include "web/controls/form.h"
#include "web/controls/text_inputs.h"
#include "web/dialogs.h"

namespace host {
class TUniMainModule;
}

namespace shell {

// The sign-in window, first form of every session. Closes with OK after a successful
// sign-in (the session module then holds the user) or with Cancel from "Отмена".
class TfrmLogin : public web::Form {
public:
    explicit TfrmLogin(web::Session& session);

    web::Label& UniLabel1;
    web::Label& UniLabel2;
    web::TextEdit& undtLogin;
    web::TextEdit& undtpass;
    web::Image& UniImage3;
    web::Image& UniImage2;
    web::Image& UniImage1;
    web::Button& btnLogin;
    web::Button& btnCancel;
    const web::Toast ErrorGlowFC;
    const web::Toast WarningGlow;

private:
    // What the credential check found.
    // Driver: the password is right, but the user works on the driver's phone page.
    enum class CheckResult { Unknown, Inactive, SignedIn, Driver };

    void btnLoginClick();
    // Refuses the attempt when the login or the address must still wait after failures.
    bool throttled(const std::string& login);
    // Logs the outcome and tells the throttle.
    void record(const std::string& login, CheckResult result);
    void UniLoginFormReady();
    CheckResult checkCredentials(const std::string& login, const std::string& password);
    void failureSteps();
};

// Replaces a user's legacy scrambled password value with an Argon2id hash of `password`.
// A failure is logged (without the password) and leaves the sign-in valid.
void upgradeLegacyPassword(host::TUniMainModule& module, std::int32_t userId,
                           const std::string& password);

}  // namespace shell
