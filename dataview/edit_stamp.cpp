#include "dataview/edit_stamp.h"

#include "dataview/clock.h"
#include "db/query.h"

namespace dataview {

void stampNewRow(db::Query& query, std::int32_t userId) {
    query.field("CRUSRID").setValue(userId);
    query.field("CRTIME").setValue(now());
    query.field("STSCD").setValue(1);
}

void stampEditedRow(db::Query& query, std::int32_t userId) {
    query.field("EDUSRID").setValue(userId);
    query.field("EDTIME").setValue(now());
    // Each save's own edit time tells, after a commit cut off, whether this edit is stored.
    query.setVersionField("EDTIME");
}

}  // namespace dataview
