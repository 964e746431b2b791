#include "app/application.h"

#include "app/screens.h"
#include "dataview/error_text.h"
#include "host/main_module.h"
#include "host/schema/create_database.h"
#include "shell/session_flow.h"

namespace app {
namespace {

// How long a request waits for a free attachment before it is told the server is busy: a
// waiting request holds one of the few event workers, so never for seconds.
constexpr std::chrono::milliseconds kAttachmentWait{500};

// How long a sign-in waits for its password check's turn before it is told the server is busy.
constexpr std::chrono::milliseconds kPasswordCheckWait{1000};

}  // namespace

Application::Application(const host::Config& config)
    : scrambler_(config.scrambler),
      // One check at a time, one more waiting briefly: a sign-in flood holds at most two of
      // the event workers, whatever their number.
      passwordChecks_(std::make_unique<host::PasswordCheckSlots>(1, 1, kPasswordCheckWait)),
      filesFolder_(config.filesFolder),
      attachments_(std::make_shared<db::AttachmentLimit>(
          static_cast<std::size_t>(config.database.poolMaximum), kAttachmentWait)),
      pool_(std::make_unique<db::ConnectionPool>(host::schema::connectionSettings(config.database),
                                                 static_cast<std::size_t>(config.database.poolSize),
                                                 attachments_)),
      health_(std::make_unique<host::HealthProbe>(host::schema::connectionSettings(config.database),
                                                  attachments_)) {
    registerScreens(frames_);
    driver_ = std::make_unique<driver::DriverService>(
        driver::DriverService::Options{pool_.get(), signIns_.get(), passwordChecks_.get(),
                                       scrambler_, config.sessionPageTimeout, filesFolder_});
}

web::PlainRoutes Application::plainRoutes() const {
    return {{driver::DriverService::kPath,
             [this](const web::PlainRequest& request) { return driver_->handle(request); }}};
}

Application::~Application() = default;

void Application::startSession(web::Session& session) const {
    host::SessionServices services;
    services.pool = pool_.get();
    services.frames = &frames_;
    services.scrambler = scrambler_;
    services.filesFolder = filesFolder_;
    services.signIns = signIns_.get();
    services.passwordChecks = passwordChecks_.get();
    session.setErrorText(dataview::userErrorText);
    session.setData(std::make_unique<host::TUniMainModule>(services));
    shell::showLoginThenMain(session);
}

}  // namespace app
