#pragma once

namespace db {

// What a row's cached change is.
enum class UpdateStatus {
    Unmodified,
    Inserted,
    Modified,
    Deleted,
};

}  // namespace db
