#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "db/connection.h"

namespace test_support {

// A Firebird server of the test's own: its own folder, security database, SYSDBA password,
// port and lock folder, so that stopping it disturbs no other server, database or test on the
// machine. Uses the installed server program (/usr/sbin/firebird) and isql-fb.
class FirebirdServer {
public:
    // Why no such server can run here (its programs are not installed); empty when it can.
    static std::string unavailableReason();

    // Prepares the folder and the security database and starts the server.
    FirebirdServer();
    // Stops the server and removes its folder with every database in it.
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // Kills the server at once, as a crash or a power cut would; open attachments break.
    void kill();
    // Starts the server and waits until it accepts connections.
    void start();

    // The server's process id; 0 while it is stopped.
    pid_t pid() const { return pid_; }
    // Where databases served by it are kept.
    const std::filesystem::path& folder() const { return folder_; }
    // Settings that reach `file` (in folder()) through this server as SYSDBA.
    db::ConnectionSettings settings(const std::filesystem::path& file) const;

private:
    std::filesystem::path folder_;
    std::string password_;
    int port_ = 0;
    pid_t pid_ = 0;
};

}  // namespace test_support
