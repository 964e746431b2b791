#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "db/connection.h"

namespace db::testing {

// A fresh embedded database file in its own temporary folder, dropped at the end.
class TempDatabase {
public:
    TempDatabase();
    ~TempDatabase();

    ConnectionSettings settings() const;
    Connection& connection() { return *connection_; }
    // Runs DDL or DML outside any test transaction, committed at once.
    void run(const std::string& script);
    // Kills the attachment of `victim` from another attachment, as a server restart would.
    void killAttachment(Connection& victim);

private:
    std::filesystem::path folder_;
    std::unique_ptr<Connection> connection_;
};

}  // namespace db::testing
