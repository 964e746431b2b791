#include "host/app.h"

#include <memory>

#include "db/connection.h"
#include "db/pool.h"
#include "host/main_module.h"
#include "host/schema/create_database.h"
#include "orders/register_frames.h"
#include "reports/register_frames.h"
#include "shell/session_flow.h"

namespace host {
namespace {

// Shared by every session; made before the server starts and released after it stopped.
std::unique_ptr<db::ConnectionPool> pool;
web::FrameRegistry frames;
ScramblerKeys scrambler;  // from the configuration, read-only once sessions start
std::filesystem::path filesFolder;

}  // namespace

web::FrameRegistry registeredFrames() {
    web::FrameRegistry registry;
    shell::registerFrames(registry);
    orders::registerFrames(registry);
    reports::registerFrames(registry);
    frames = registry;
    return registry;
}

void prepareSessions(const Config& config) {
    scrambler = config.scrambler;
    filesFolder = config.filesFolder;
    pool = std::make_unique<db::ConnectionPool>(schema::connectionSettings(config.database),
                                                static_cast<std::size_t>(config.database.poolSize));
}

void startSession(web::Session& session) {
    SessionServices services;
    services.pool = pool.get();
    services.frames = &frames;
    services.scrambler = scrambler;
    services.filesFolder = filesFolder;
    session.setData(std::make_unique<TUniMainModule>(services));
    shell::showLoginThenMain(session);
}

void finishSessions() {
    pool.reset();
    db::shutdownFirebird();
}

}  // namespace host
