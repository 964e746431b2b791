/*
 * Joins a failure's message and context into the text of what(), and keeps both for separate
 * access.
 */
#include "db/error.h"

namespace db {

namespace {

std::string fullText(const std::string& message, const std::string& context) {
    return context.empty() ? message : message + "\n" + context;
}

}  // namespace

// The base is initialised first, so fullText reads both strings before they are moved away.
Error::Error(int sqlCode, std::intptr_t gdsCode, std::string message, std::string context,
             bool connectionLost)
    : std::runtime_error(fullText(message, context)),
      sqlCode_(sqlCode),
      gdsCode_(gdsCode),
      message_(std::move(message)),
      context_(std::move(context)),
      connectionLost_(connectionLost) {}

}  // namespace db
