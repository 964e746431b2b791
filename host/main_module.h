#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "db/pool.h"
#include "db/query.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "host/formats.h"
#include "host/password.h"
#include "host/password_check_slots.h"
#include "host/sign_in_guard.h"
#include "web/frame_registry.h"
#include "web/icons.h"
#include "web/session.h"

namespace host {

// What every session module takes from the process.
struct SessionServices {
    db::ConnectionPool* pool = nullptr;
    const web::FrameRegistry* frames = nullptr;
    ScramblerKeys scrambler;
    std::filesystem::path filesFolder;             // the server's static files and report templates
    SignInGuard* signIns = nullptr;                // none: sign-ins are not throttled (tests)
    PasswordCheckSlots* passwordChecks = nullptr;  // none: checks are not bounded (tests)
};

// The session module: one per browser session, created before the login form and
// destroyed when the session ends. Owns the session's attachment (from the shared pool),
// its two transactions, the shell's small queries, the picture lists and the session
// fields the screens pass values through.
class TUniMainModule : public web::SessionData {
public:
    // Takes a guest's connection from the pool: it attaches at its first use.
    explicit TUniMainModule(const SessionServices& services);
    // Commits trRead when active and returns the attachment to the pool.
    ~TUniMainModule() override;

    // The session module of the session that owns `component`.
    static TUniMainModule& of(const web::Component& component);

    db::Connection& con() { return *connection_; }
    const web::FrameRegistry& frames() const { return *services_.frames; }
    const FormatSettings& formats() const { return formats_; }
    const std::filesystem::path& filesFolder() const { return services_.filesFolder; }
    SignInGuard* signIns() const { return services_.signIns; }
    PasswordCheckSlots* passwordChecks() const { return services_.passwordChecks; }
    // Gives the attachment back while the session waits at the login form (it attaches
    // again at its next use), so pages nobody signs in to hold none.
    void releaseAttachment();

    // A value of the settings row as read at its first use (the first row of TBL_SETTING);
    // NULL when the table is empty.
    db::Value setting(std::string_view column);

    // Re-opens qryRole for role `roleId`: the modules it may open (only while the role is
    // active), by module ID.
    db::Query& openRoleModules(std::int32_t roleId);
    // Sets the SQL of unisql (commands that write directly) and returns it.
    db::Statement& setUnisql(std::string_view sql);

    // The password scrambler with the system's start key.
    std::string ScrambleText(std::string_view text) const;
    std::string UnscrambleText(std::string_view hex) const;
    std::uint16_t startKey() const { return services_.scrambler.startKey; }

    // Session fields.
    std::int32_t UserId = 0;
    std::int32_t RoleId = 0;
    std::string UserName;
    std::int32_t PickedClientId = 0;
    std::string PickedClientPincd;
    std::int32_t PickedDriverId = 0;

    // Picture lists: 24×24 for buttons and grid actions, 16×16 for window icons.
    web::ImageList nativeimg;
    web::ImageList iconwindows;

private:
    SessionServices services_;
    FormatSettings formats_;
    db::PooledConnection connection_;

public:
    db::Transaction trRead;
    db::Transaction trWrite;
    db::Query qrySettings;  // "select * from tbl_setting", read at the first setting()
    db::Query qryRole;      // the role's menu modules, parameter p_roleid
    db::Query qryUsers;     // no SQL of its own: the login form sets it
    std::optional<db::Statement> unisql;
};

// The picture lists of the session module.
web::ImageList nativeImages();
web::ImageList windowIcons();

}  // namespace host
