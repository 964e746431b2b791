/*
 * Picks the operator's text by the exception's dynamic type: message() for database errors,
 * otherwise what().
 */
#include "host/error_text.h"

#include "db/error.h"

namespace host {

std::string userErrorText(const std::exception& error) {
    if (const auto* database = dynamic_cast<const db::Error*>(&error)) {
        return database->message();
    }
    return error.what();
}

}  // namespace host
