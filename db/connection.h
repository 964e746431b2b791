#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "db/attachment_limit.h"

namespace Firebird {
class IAttachment;
}

namespace db {

namespace fb {
class Status;
}

// The signed-in user an attachment works for. The database's triggers read it from the
// attachment's USER_SESSION context (DROPLINE_USER_ID, DROPLINE_USER_NAME) to say who made a
// change; an attachment serving nobody has neither, and its changes are the system's.
struct ServedUser {
    std::int32_t id = 0;
    std::string name;
};

struct ConnectionSettings {
    // An embedded database file path, or a server database "host/port:alias".
    std::string database;
    std::string user = "SYSDBA";
    std::string password;  // never logged or shown
};

// One attachment to a database, always with connection charset UTF8 (the server
// transliterates to and from the database's own charset). Used by one session at a time.
//
// A broken attachment (server restarted, attachment killed) is noticed by the call that
// fails: that call throws db::Error with connectionLost() set, the attachment is dropped,
// and the next use attaches anew. Transactions and statements of the old attachment then
// count as inactive / unprepared.
class Connection {
public:
    // Attaches at once; throws db::Error when the database cannot be reached.
    explicit Connection(ConnectionSettings settings);
    // Attaches only at its first use (a session that may never need the database). Each
    // attachment takes a place under `limit` when one is given.
    struct Deferred {};
    Connection(ConnectionSettings settings, Deferred, std::shared_ptr<AttachmentLimit> limit = {});
    // Detaches; errors while detaching are ignored.
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Creates a new database (default character set WIN1251, dialect 3) and returns a
    // connection to it. `database` may be a file path or "host/port:alias".
    static std::unique_ptr<Connection> createDatabase(const ConnectionSettings& settings,
                                                      unsigned pageSize = 8192);

    const ConnectionSettings& settings() const { return settings_; }
    // True while an attachment is held (it may still turn out broken at its next use).
    bool attached() const { return attachment_ != nullptr; }
    // Asks the server whether the attachment still works; drops it and returns false when
    // it is broken.
    bool ping();
    // Drops the current attachment (if any) and attaches anew.
    void reconnect();
    // Drops the current attachment (if any); the next use attaches anew.
    void detach() { dropAttachment(); }
    // A guest's connection (its session has nobody signed in) attaches only on a guest
    // place of the limit; setting it to false turns a guest place held into an ordinary one.
    void setGuest(bool guest);
    bool guest() const { return guest_; }
    // States in the attachment's context whom it serves (nobody: nullopt clears it), at once
    // when attached and again on every new attachment. Throws db::Error when the statement
    // fails; the attachment is dropped first, so it never serves under a wrong name.
    void serve(std::optional<ServedUser> user);
    const std::optional<ServedUser>& servedUser() const { return servedUser_; }
    // Drops the database file (tests and tools); the connection is closed afterwards.
    void dropDatabase();

    // Internal to db/: the attachment, attaching anew when it was dropped.
    Firebird::IAttachment* attachment();
    // Internal to db/: counts attachments made; transactions and statements compare it
    // to know whether their handles belong to the current attachment.
    unsigned generation() const { return generation_; }
    // Internal to db/: throws the failure in `status` with `context`; a lost connection
    // drops the attachment first.
    [[noreturn]] void fail(const fb::Status& status, std::string context);
    void check(const fb::Status& status, const std::string& context);

private:
    struct CreateTag {};
    Connection(ConnectionSettings settings, CreateTag, unsigned pageSize);
    void attach();
    void dropAttachment();
    // Frees this connection's place under the settings' limit (after detaching).
    void giveBackPlace();
    // Writes servedUser_ into the attachment's context; drops the attachment on failure.
    void stateServedUser();

    ConnectionSettings settings_;
    std::shared_ptr<AttachmentLimit> limit_;
    Firebird::IAttachment* attachment_ = nullptr;
    unsigned generation_ = 0;
    bool guest_ = false;
    bool placeIsGuest_ = false;  // the place held under the limit is a guest place
    std::optional<ServedUser> servedUser_;
};

// Shuts the Firebird client (and the embedded engine) down; call once at process exit
// after every connection is gone.
void shutdownFirebird();

// For a process that handles SIGTERM and SIGINT itself and ends its database work before
// calling shutdownFirebird(): the Firebird client's own handler of those signals would
// otherwise close every attachment at once, under the transactions still being finished.
void leaveStopSignalsToTheApplication();

}  // namespace db
