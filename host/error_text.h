#pragma once

#include <exception>
#include <string>

namespace host {

// What an operator is told of a failure that escaped a handler: for a database error the
// database's own message only (the statement text and context stay in the server log), for
// anything else its message.
std::string userErrorText(const std::exception& error);

}  // namespace host
