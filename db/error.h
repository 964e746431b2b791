#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace db {

// A failure reported by the database (or by this layer while talking to it).
// `what()` is the database's own message, optionally followed by the context on a new line;
// callers that show the error to the user take `message()`.
class Error : public std::runtime_error {
public:
    Error(int sqlCode, std::intptr_t gdsCode, std::string message, std::string context = {},
          bool connectionLost = false);

    // SQLCODE of the failure, e.g. -803 for a duplicate key; 0 when Firebird gave none.
    int sqlCode() const { return sqlCode_; }
    // The first GDS (ISC) error code of the status vector, e.g. 335544665.
    std::intptr_t gdsCode() const { return gdsCode_; }
    // The message exactly as Firebird formats it (lines joined by '\n').
    const std::string& message() const { return message_; }
    // What this layer was doing, e.g. "executing: insert into ...".
    const std::string& context() const { return context_; }
    // True when the attachment was found broken (server gone, attachment killed); the
    // connection then replaces it at its next use.
    bool connectionLost() const { return connectionLost_; }
    // True for a duplicate in a primary key or unique index (SQLCODE -803).
    bool isUniqueViolation() const { return sqlCode_ == -803; }

private:
    int sqlCode_;
    std::intptr_t gdsCode_;
    std::string message_;
    std::string context_;
    bool connectionLost_;
};

}  // namespace db
