#pragma once

#include <exception>
#include <string>

namespace host {

// What an operator is told of a failure that escaped a handler: for a database error the
// database's own message only (the statement text and context stay in the server log), but
// only that the database cannot be reached when it cannot (its message names the database);
// that a file could not be written for a failure on the server's files (their messages name
// paths); for anything else its message. The whole failure always goes to the server log.
std::string userErrorText(const std::exception& error);

}  // namespace host
