#pragma once

#include <functional>
#include <initializer_list>

namespace db {

class Query;
class Transaction;

// The one way every command writes to the database:
//   1. start `write` (unless already active);
//   2. apply the pending changes of `datasets`, in the order given (a master before its
//      details), then run `work` (e.g. a statement), if any;
//   3. commit `write`;
//   4. mark the datasets' changes as written (commitUpdates).
// On any failure nothing is kept: `write` is rolled back if still active, the datasets'
// changes are made pending again (restoreUpdates) with the values the user had, and the
// exception is rethrown unchanged (db::Error for database errors).
void runWriteProtocol(Transaction& write, std::initializer_list<Query*> datasets,
                      const std::function<void()>& work = {});

}  // namespace db
