/*
 * Stores the pending changes of datasets together with optional extra work in one transaction, and
 * finds out after a broken commit whether they arrived. Both functions take the same transaction
 * and datasets: a failed write makes the rows pending again, and the read-back relies on such
 * pending rows to ask the database about them.
 */
#include "db/write_protocol.h"

#include "db/query.h"
#include "db/transaction.h"

namespace db {

void runWriteProtocol(Transaction& write, std::initializer_list<Query*> datasets,
                      const std::function<void()>& work) {
    try {
        if (!write.active()) {
            write.start();
        }
        for (Query* dataset : datasets) {
            dataset->applyUpdates(write);
        }
        if (work) {
            work();
        }
        try {
            write.commit();
        } catch (const Error& error) {
            if (error.connectionLost()) {
                // Thrown inside the outer try, so the rollback and the restoring of the datasets
                // below run for it too.
                throw CommitOutcomeUnknown(error);
            }
            throw;
        }
    } catch (...) {
        write.rollback();
        for (Query* dataset : datasets) {
            dataset->restoreUpdates();
        }
        throw;
    }
    for (Query* dataset : datasets) {
        dataset->commitUpdates();
    }
}

InterruptedWrite readBackInterruptedWrite(Transaction& write,
                                          std::initializer_list<Query*> datasets) {
    try {
        Transaction read(write.connection(), TransactionKind::ReadCommittedReadOnly);
        read.start();
        for (Query* dataset : datasets) {
            const InterruptedWrite outcome = dataset->readBackFirstPendingRow(read);
            // Repeatable passes the question to the next dataset; the first other answer settles
            // it for all.
            if (outcome != InterruptedWrite::Repeatable) {
                return outcome;
            }
        }
        return InterruptedWrite::Repeatable;
    } catch (const Error&) {
        return InterruptedWrite::Unknown;
    }
}

}  // namespace db
