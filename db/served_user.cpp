// The attachment's USER_SESSION context: whom the attachment serves.
#include <string>

#include "db/connection.h"
#include "db/statement.h"
#include "db/transaction.h"

namespace db {

namespace {

// NULL removes a context variable, so a cleared attachment holds no name at all.
constexpr const char* kStateUserSql =
    "select rdb$set_context('USER_SESSION', 'DROPLINE_USER_ID', :id), "
    "rdb$set_context('USER_SESSION', 'DROPLINE_USER_NAME', :name) from rdb$database";

}  // namespace

void Connection::serve(std::optional<ServedUser> user) {
    const bool wasStated = servedUser_.has_value();
    servedUser_ = std::move(user);
    // A fresh attachment starts with an empty context: only a change needs a statement.
    if (attachment_ != nullptr && (servedUser_ || wasStated)) {
        stateServedUser();
    }
}

void Connection::stateServedUser() {
    try {
        Transaction transaction(*this, TransactionKind::ReadCommittedReadOnly);
        Statement state(*this, kStateUserSql);
        if (servedUser_) {
            state.setParameter("id", std::to_string(servedUser_->id));
            state.setParameter("name", servedUser_->name);
        }
        transaction.start();
        state.execute(transaction);
        transaction.commit();
    } catch (...) {
        // Whatever the context holds now, nobody may work on this attachment in its name.
        dropAttachment();
        throw;
    }
}

}  // namespace db
