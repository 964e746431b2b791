#pragma once

#include <memory>

#include "db/pool.h"
#include "driver/driver_service.h"
#include "host/config.h"
#include "host/health_probe.h"
#include "host/password_check_slots.h"
#include "host/sign_in_guard.h"
#include "web/frame_registry.h"
#include "web/session.h"

namespace app {

// The composition root of the executable: owns what sessions share (the database pool, the
// frame registry, the password scrambler's keys, the files folder) and starts each new session with
// them. The only place above the screens: it names every one (registerScreens). Made before the
// server starts and destroyed after every session has ended.
class Application {
public:
    explicit Application(const host::Config& config);
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Builds a new session's first screen: the session module, then the login form.
    void startSession(web::Session& session) const;

    const web::FrameRegistry& frames() const { return frames_; }
    // Pages served without a session: the driver's phone page.
    web::PlainRoutes plainRoutes() const;
    // What <path>/healthz reports of the database (HealthProbe).
    web::DatabaseHealth databaseHealth() const { return health_->check(); }

private:
    web::FrameRegistry frames_;
    host::ScramblerKeys scrambler_;
    std::unique_ptr<host::SignInGuard> signIns_ = std::make_unique<host::SignInGuard>();
    std::unique_ptr<host::PasswordCheckSlots> passwordChecks_;
    std::filesystem::path filesFolder_;
    std::shared_ptr<db::AttachmentLimit> attachments_;
    std::unique_ptr<db::ConnectionPool> pool_;
    std::unique_ptr<driver::DriverService> driver_;
    std::unique_ptr<host::HealthProbe> health_;
};

}  // namespace app
