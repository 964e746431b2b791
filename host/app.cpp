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

Application::Application(const Config& config)
    : scrambler_(config.scrambler),
      filesFolder_(config.filesFolder),
      pool_(std::make_unique<db::ConnectionPool>(
          schema::connectionSettings(config.database),
          static_cast<std::size_t>(config.database.poolSize))) {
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
    session.setErrorText(userErrorText);
    session.setData(std::make_unique<TUniMainModule>(services));
    shell::showLoginThenMain(session);
}

}  // namespace host
