#pragma once

#include <functional>
#include <initializer_list>

#include "db/error.h"
#include "db/update_status.h"

namespace db {

class Query;
class Transaction;

// The connection broke while the commit was under way: the server may have committed before
// it went, so whether the changes are stored is known only by reading them back.
class CommitOutcomeUnknown : public Error {
public:
    explicit CommitOutcomeUnknown(const Error& cause) : Error(cause) {}
};

// The one way every command writes to the database:
//   1. start `write` (unless already active);
//   2. apply the pending changes of `datasets`, in the order given (a master before its
//      details), then run `work` (e.g. a statement), if any;
//   3. commit `write`;
//   4. mark the datasets' changes as written (commitUpdates).
// On any failure nothing is kept: `write` is rolled back if still active, the datasets'
// changes are made pending again (restoreUpdates) with the values the user had, and the
// exception is rethrown unchanged (db::Error for database errors) — except that a connection
// lost during the commit itself is rethrown as CommitOutcomeUnknown.
void runWriteProtocol(Transaction& write, std::initializer_list<Query*> datasets,
                      const std::function<void()>& work = {});

// Reads back, on `write`'s connection, what the cut-off save of `datasets` left. A commit
// stores every change or none, so the first pending row in `datasets` that can tell does for
// all: its key present (new), gone (deleted) or present with the version written (an edit)
// means stored.
InterruptedWrite readBackInterruptedWrite(Transaction& write,
                                          std::initializer_list<Query*> datasets);

}  // namespace db
