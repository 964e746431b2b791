#pragma once

#include <string>

namespace db {

class Error;

// What an operator is told of a database failure, in Russian and without the engine's own
// words (those, with the statement, belong in the server log): a text this layer wrote
// itself stays as it is; a duplicate key, a value too long or out of range, a missing
// required value, a row other rows refer to and a row another session holds each get their
// sentence; an exception the database raises on purpose shows its own text; anything else a
// general one.
std::string operatorText(const Error& error);

}  // namespace db
