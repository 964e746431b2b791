/*
 * Runs one SQL text with named parameters, once or through a cursor. Values are kept per distinct
 * name and spread over the positional markers just before a run. Preparation waits until a call
 * needs it and is kept for later runs; execute, openCursor, columns and isDdl go through prepare
 * for this. A Cursor has no buffer of its own: it fetches into the Statement's output buffer, so
 * the Statement and the transaction must outlive it, and two cursors on one Statement overwrite
 * each other's current row.
 */
#include "db/statement.h"

#include <fmt/format.h>

#include <stdexcept>

#include "db/connection.h"
#include "db/firebird.h"
#include "db/message.h"
#include "db/row_codec.h"
#include "db/transaction.h"

namespace db {

namespace {

// Statements are named in error contexts by their first line, shortened.
std::string shortSql(const std::string& sql) {
    constexpr std::size_t kMax = 200;
    std::string text = sql.size() > kMax ? sql.substr(0, kMax) + "..." : sql;
    return text;
}

}  // namespace

// Everything that belongs to one preparation on one attachment.
struct Statement::Prepared {
    fb::Ref<Firebird::IStatement> handle;
    // The connection's generation at the time of preparing; prepare compares it to notice a
    // changed attachment.
    unsigned generation = 0;
    unsigned type = 0;
    fb::Ref<Firebird::IMessageMetadata> inputMetadata;
    fb::Ref<Firebird::IMessageMetadata> outputMetadata;
    std::vector<fb::Slot> outputSlots;
    std::vector<Column> columns;
    std::vector<unsigned char> outputBuffer;
    fb::InputMessage input;
};

// Nothing reaches the server here, so faulty SQL shows up at the first prepare. values_ is sized
// from rewritten_, which must therefore be declared before it in the class.
Statement::Statement(Connection& connection, std::string_view sql)
    : connection_(connection),
      sql_(sql),
      rewritten_(rewriteParameters(sql)),
      values_(rewritten_.names.size()) {}

// Defined here because Prepared is complete at this point and prepared_ needs that to delete it.
Statement::~Statement() = default;

void Statement::setSql(std::string_view sql) {
    // An open cursor reads through prepared_, so it must be closed before the text changes.
    prepared_.reset();
    outputs_.clear();
    sql_ = sql;
    rewritten_ = rewriteParameters(sql);
    values_.assign(rewritten_.names.size(), Value{});
}

std::size_t Statement::indexOf(std::string_view name) const {
    const std::string upper = upperName(name);
    for (std::size_t i = 0; i < rewritten_.names.size(); ++i) {
        if (rewritten_.names[i] == upper) {
            return i;
        }
    }
    throw std::invalid_argument(fmt::format("no parameter :{} in {}", name, shortSql(sql_)));
}

bool Statement::hasParameter(std::string_view name) const {
    const std::string upper = upperName(name);
    for (const auto& n : rewritten_.names) {
        if (n == upper) {
            return true;
        }
    }
    return false;
}

void Statement::setParameter(std::string_view name, Value value) {
    values_[indexOf(name)] = std::move(value);
}

const Value& Statement::parameter(std::string_view name) const {
    return values_[indexOf(name)];
}

void Statement::clearParameters() {
    for (auto& v : values_) {
        v = Null{};
    }
}

std::vector<const Value*> Statement::slotValues() const {
    std::vector<const Value*> result;
    result.reserve(rewritten_.slots.size());
    // A name used twice yields the same pointer twice: slots 0, 1, 0 give three entries for two
    // values. The pointers hold until values_ is resized.
    for (const std::size_t index : rewritten_.slots) {
        result.push_back(&values_[index]);
    }
    return result;
}

void Statement::prepare(Transaction& transaction) {
    // A handle belongs to the attachment it was prepared on; once the generation differs, the
    // statement is prepared anew.
    if (prepared_ && prepared_->generation == connection_.generation() && connection_.attached()) {
        return;
    }
    prepared_.reset();
    Firebird::ITransaction* tra = transaction.handle();
    // Filled apart from prepared_ and moved in at the end, so a failure on the way leaves
    // prepared_ empty and the next call starts over.
    auto p = std::make_unique<Prepared>();
    const std::string context = fmt::format("preparing: {}", shortSql(sql_));
    fb::Status status;
    // Prefetching brings the metadata along with the preparation, saving round trips for the calls
    // below.
    p->handle.reset(
        connection_.attachment()->prepare(&status, tra, 0, rewritten_.sql.c_str(), fb::kDialect,
                                          Firebird::IStatement::PREPARE_PREFETCH_METADATA));
    connection_.check(status, context);
    p->generation = connection_.generation();
    p->type = p->handle->getType(&status);
    p->inputMetadata.reset(p->handle->getInputMetadata(&status));
    p->outputMetadata.reset(p->handle->getOutputMetadata(&status));
    connection_.check(status, context);
    p->outputSlots = fb::describeSlots(p->outputMetadata.get(), status);
    p->columns = fb::describeColumns(p->outputMetadata.get(), status);
    p->outputBuffer.assign(p->outputMetadata->getMessageLength(&status), 0);
    connection_.check(status, context);
    prepared_ = std::move(p);
}

const std::vector<Column>& Statement::columns(Transaction& transaction) {
    prepare(transaction);
    return prepared_->columns;
}

bool Statement::isDdl(Transaction& transaction) {
    prepare(transaction);
    return prepared_->type == isc_info_sql_stmt_ddl;
}

std::uint64_t Statement::execute(Transaction& transaction) {
    prepare(transaction);
    const std::string context = fmt::format("executing: {}", shortSql(sql_));
    fb::Status status;
    Prepared& p = *prepared_;
    p.input.build(p.inputMetadata.get(), slotValues(), status);
    const bool hasOutput = !p.outputSlots.empty();
    p.handle->execute(&status, transaction.handle(), p.input.metadata(), p.input.data(),
                      hasOutput ? p.outputMetadata.get() : nullptr,
                      hasOutput ? p.outputBuffer.data() : nullptr);
    connection_.check(status, context);
    // Reached after a successful run, so a failed one keeps the outputs of the run before.
    outputs_.clear();
    if (hasOutput) {
        // A blob column holds just an id in the buffer; reading its content takes the attachment
        // and the transaction.
        const fb::BlobSource blobs{connection_.attachment(), transaction.handle()};
        for (const auto& slot : p.outputSlots) {
            outputs_.push_back(fb::readSlot(slot, p.outputBuffer.data(), blobs));
        }
    }
    const std::uint64_t affected = p.handle->getAffectedRecords(&status);
    // The statement has already run by now, so failing to get the count is reported as 0 and not
    // as an error.
    return status.failed() ? 0 : affected;
}

Cursor Statement::openCursor(Transaction& transaction) {
    prepare(transaction);
    const std::string context = fmt::format("opening: {}", shortSql(sql_));
    fb::Status status;
    Prepared& p = *prepared_;
    p.input.build(p.inputMetadata.get(), slotValues(), status);
    Firebird::IResultSet* results =
        p.handle->openCursor(&status, transaction.handle(), p.input.metadata(), p.input.data(),
                             p.outputMetadata.get(), 0);
    connection_.check(status, context);
    return Cursor(*this, transaction, results);
}

Cursor::Cursor(Statement& statement, Transaction& transaction, Firebird::IResultSet* results)
    : statement_(&statement), transaction_(&transaction), results_(results) {}

// Takes the result set away from other, so that just one of the two destructors closes it.
Cursor::Cursor(Cursor&& other) noexcept
    : statement_(other.statement_),
      transaction_(other.transaction_),
      results_(std::exchange(other.results_, nullptr)) {}

Cursor::~Cursor() {
    close();
}

const std::vector<Column>& Cursor::columns() const {
    return statement_->prepared_->columns;
}

bool Cursor::fetchMessage() {
    // After the end or an error results_ is null, and further fetches return false without asking
    // the server.
    if (!results_) {
        return false;
    }
    fb::Status status;
    const int rc = results_->fetchNext(&status, statement_->prepared_->outputBuffer.data());
    if (status.failed()) {
        // close uses a status of its own, so the fetch error is still intact for fail.
        close();
        statement_->connection_.fail(status,
                                     fmt::format("fetching: {}", shortSql(statement_->sql_)));
    }
    if (rc == Firebird::IStatus::RESULT_NO_DATA) {
        close();
        return false;
    }
    return true;
}

bool Cursor::fetch(std::vector<Value>& row) {
    if (!fetchMessage()) {
        return false;
    }
    const auto& p = *statement_->prepared_;
    const fb::BlobSource blobs{statement_->connection_.attachment(), transaction_->handle()};
    row.resize(p.outputSlots.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i] = fb::readSlot(p.outputSlots[i], p.outputBuffer.data(), blobs);
    }
    return true;
}

bool Cursor::fetchEncoded(std::string& row) {
    if (!fetchMessage()) {
        return false;
    }
    const auto& p = *statement_->prepared_;
    const fb::BlobSource blobs{statement_->connection_.attachment(), transaction_->handle()};
    fb::encodeRow(p.outputSlots, p.outputBuffer.data(), blobs, row);
    return true;
}

void Cursor::close() {
    if (!results_) {
        return;
    }
    fb::Status status;
    results_->close(&status);
    // A successful close also releases the result set; after a failed one that is left to us. The
    // error itself is dropped, as close runs in the destructor too.
    if (status.failed()) {
        results_->release();
    }
    results_ = nullptr;
}

}  // namespace db
