#include "host/app.h"

#include "admin/register_frames.h"
#include "clients/register_frames.h"
#include "host/error_text.h"
#include "host/main_module.h"
#include "host/schema/create_database.h"
#include "orders/register_frames.h"
#include "reports/register_frames.h"
#include "shell/session_flow.h"

namespace host {
namespace {

// How long a request waits for a free attachment before it is told the server is busy: a
// waiting request holds one of the few event workers, so never for seconds.
constexpr std::chrono::milliseconds kAttachmentWait{500};

// How long a sign-in waits for its password check's turn before it is told the server is busy.
constexpr std::chrono::milliseconds kPasswordCheckWait{1000};

}  // namespace

Application::Application(const Config& config)
    : scrambler_(config.scrambler),
      // One check at a time, one more waiting briefly: a sign-in flood holds at most two of
      // the event workers, whatever their number.
      passwordChecks_(std::make_unique<PasswordCheckSlots>(1, 1, kPasswordCheckWait)),
      filesFolder_(config.filesFolder),
      attachments_(std::make_shared<db::AttachmentLimit>(
          static_cast<std::size_t>(config.database.poolMaximum), kAttachmentWait)),
      pool_(std::make_unique<db::ConnectionPool>(schema::connectionSettings(config.database),
                                                 static_cast<std::size_t>(config.database.poolSize),
                                                 attachments_)),
      health_(std::make_unique<HealthProbe>(schema::connectionSettings(config.database),
                                            attachments_)) {
    shell::registerFrames(frames_);
    orders::registerFrames(frames_);
    clients::registerFrames(frames_);
    reports::registerFrames(frames_);
    admin::registerFrames(frames_);
}

Application::~Application() = default;

void Application::startSession(web::Session& session) const {
    SessionServices services;
    services.pool = pool_.get();
    services.frames = &frames_;
    services.scrambler = scrambler_;
    services.filesFolder = filesFolder_;
    services.signIns = signIns_.get();
    services.passwordChecks = passwordChecks_.get();
    session.setErrorText(userErrorText);
    session.setData(std::make_unique<TUniMainModule>(services));
    shell::showLoginThenMain(session);
}

}  // namespace host
