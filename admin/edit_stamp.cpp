/*
 * Fills a row's audit columns with the given user id and the server's local wall-clock time;
 * stamping a new row also sets STSCD to 1.
 */
#include "admin/edit_stamp.h"

#include <ctime>

#include "db/query.h"

namespace admin {

db::Timestamp currentTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 give January 2025.
    return db::makeTimestamp(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                             static_cast<unsigned>(local.tm_mday), local.tm_hour, local.tm_min,
                             local.tm_sec);
}

void stampNewRow(db::Query& query, std::int32_t userId) {
    query.field("CRUSRID").setValue(userId);
    query.field("CRTIME").setValue(currentTime());
    query.field("STSCD").setValue(1);
}

void stampEditedRow(db::Query& query, std::int32_t userId) {
    query.field("EDUSRID").setValue(userId);
    query.field("EDTIME").setValue(currentTime());
}

}  // namespace admin
