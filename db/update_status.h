#pragma once

namespace db {

// What a row's cached change is.
enum class UpdateStatus : unsigned char {
    Unmodified,
    Inserted,
    Modified,
    Deleted,
};

// What a save's commit cut off by a lost connection left in the database, read back.
enum class InterruptedWrite : unsigned char {
    Stored,      // every change of the save is in the database
    NotStored,   // none is
    Repeatable,  // only edits were pending: writing them again stores the same values
    Unknown,     // the database cannot be read yet, or a new row has no key to look for
};

}  // namespace db
