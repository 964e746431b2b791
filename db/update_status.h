#pragma once

namespace db {

// What a row's cached change is.
enum class UpdateStatus : unsigned char {
    Unmodified,
    Inserted,
    Modified,
    Deleted,
};

}  // namespace db
