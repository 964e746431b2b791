#pragma once

#include <exception>
#include <string>

namespace dataview {

// What an operator is told of a failure that escaped a handler: for a database error a
// Russian sentence of what went wrong (the engine's message, the statement text and context
// stay in the server log), and only that the database cannot be reached when it cannot;
// that a file could not be written for a failure on the server's files (their messages name
// paths); for anything else its message. The whole failure always goes to the server log.
std::string userErrorText(const std::exception& error);

}  // namespace dataview
