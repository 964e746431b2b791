// Cached updates of a query: writing the recorded changes, and forgetting, restoring or
// discarding them.

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "db/connection.h"
#include "db/error.h"
#include "db/query.h"
#include "db/record.h"
#include "db/sql_text.h"
#include "db/statement.h"
#include "db/transaction.h"

namespace db {

namespace {

// Quoting makes the name case-sensitive, so it has to be spelled as the database stores it.
std::string quoted(const std::string& identifier) {
    return "\"" + identifier + "\"";
}

}  // namespace

void Query::setCachedUpdates(bool on) {
    // Without the cache, post and deleteRecord write at once through writeNow, which sends every
    // pending record. Refusing the switch here keeps older changes from going out with the next
    // post.
    if (!on && updatesPending()) {
        throw std::logic_error("cached updates switched off with changes not written");
    }
    cachedUpdates_ = on;
}

void Query::setInsertSql(std::string sql) {
    insertSql_ = std::move(sql);
    // The prepared statement holds the old text; once it is dropped, writeStatement builds a new
    // one on the next write.
    insertStatement_.reset();
}

void Query::setUpdateSql(std::string sql) {
    updateSql_ = std::move(sql);
    updateStatement_.reset();
}

void Query::setDeleteSql(std::string sql) {
    deleteSql_ = std::move(sql);
    deleteStatement_.reset();
}

void Query::setKeyFields(std::string fields) {
    keyFields_ = std::move(fields);
    // Generated update and delete texts name the key columns, so statements prepared for the old
    // key must not be reused.
    insertStatement_.reset(), updateStatement_.reset(), deleteStatement_.reset();
}

void Query::setUpdatingTable(std::string table) {
    updatingTable_ = std::move(table);
    insertStatement_.reset(), updateStatement_.reset(), deleteStatement_.reset();
}

bool Query::updatesPending() const {
    // Counts rows that are applied but not yet committed as well, unlike pendingRecords, which
    // leaves them out.
    auto pending = [](const Record* r) { return r->status != UpdateStatus::Unmodified; };
    return !deleted_.empty() || std::any_of(rows_.begin(), rows_.end(), pending);
}

std::vector<Record*> Query::pendingRecords() {
    std::vector<Record*> pending;
    for (auto* list : {&rows_, &deleted_}) {
        for (auto& r : *list) {
            if (r->status != UpdateStatus::Unmodified && !r->applied) {
                pending.push_back(r);
            }
        }
    }
    // Changes are written in the order they were made, whichever list holds them. If a row is
    // deleted as change 1 and a new one with the same key is added as change 2, the delete goes
    // first and the key is free for the insert.
    std::sort(pending.begin(), pending.end(), [](const Record* a, const Record* b) {
        return a->changeSequence < b->changeSequence;
    });
    return pending;
}

// Writes the pending records but does not finish the transaction. The caller must follow a
// successful commit with commitUpdates, and a failed commit or a rollback with restoreUpdates, as
// writeNow does for its commit.
void Query::applyUpdates(Transaction& write) {
    checkActive();
    if (&write.connection() != &connection_) {
        throw std::logic_error(
            "updates are written through a transaction of the query's own "
            "connection");
    }
    checkBrowseMode();
    std::vector<Record*> touched;
    try {
        for (Record* record : pendingRecords()) {
            // Listed before it is written, so the record that fails is restored along with those
            // written before it.
            touched.push_back(record);
            record->values = materialize(*record);
            // Values returned by the database may replace some of these below, so the state before
            // the write is kept for undoing it.
            record->history().beforeApply = record->values;
            Statement& statement = writeStatement(record->status);
            bindWriteParameters(statement, *record);
            const auto affected = statement.execute(write);
            // An update or delete that touches no row means that its condition no longer finds the
            // row, so the whole batch is stopped instead of losing the change silently.
            if (record->status != UpdateStatus::Inserted && affected == 0) {
                throw Error(0, 0,
                            "Запись не найдена в базе данных: её изменили или удалили в "
                            "другом сеансе.",
                            fmt::format("executing: {}", statement.sql()));
            }
            const auto& columns = statement.columns(write);
            // Values the statement returns, such as a key assigned by the database, are copied
            // into the fields with the same column names. Columns without a field are ignored.
            for (std::size_t i = 0; i < statement.outputs().size(); ++i) {
                if (Field* f = findField(columns[i].name)) {
                    record->values[f->index()] = f->coerce(statement.outputs()[i]);
                }
            }
            // Runs after the returned values are in, since lookups may depend on them.
            calculate(record->values);
            record->applied = true;
        }
    } catch (...) {
        // Only the records of this call are put back. Their status and change numbers were not
        // altered, so they are pending again in the same order.
        for (Record* record : touched) {
            record->values = std::move(record->history().beforeApply);
            record->history().beforeApply.clear();
            record->applied = false;
        }
        notify(DataChange::Rows);
        throw;
    }
    notify(DataChange::Rows);
}

void Query::commitUpdates() {
    for (auto& r : rows_) {
        if (r->applied) {
            r->status = UpdateStatus::Unmodified;
            r->applied = false;
            // Drops the original values, so the next edit records the committed ones as its
            // starting point.
            r->changes.reset();
        }
    }
    std::erase_if(deleted_, [](const Record* r) { return r->applied; });
    notify(DataChange::Rows);
}

void Query::restoreUpdates() {
    for (auto* list : {&rows_, &deleted_}) {
        for (auto& r : *list) {
            // Undoes the marks of applyUpdates after its transaction has failed. The status stays,
            // so the records can be written again.
            if (r->applied) {
                r->values = std::move(r->history().beforeApply);
                r->history().beforeApply.clear();
                r->applied = false;
            }
        }
    }
    notify(DataChange::Rows);
}

void Query::cancelUpdates() {
    if (!active()) {
        return;
    }
    // Drops an unposted row or edit first, so that what follows deals with posted changes alone.
    cancel();
    const Record* current = rows_.empty() ? nullptr : rows_[cursor_];
    std::erase_if(rows_, [&](const Record* r) {
        const bool drop = r->status == UpdateStatus::Inserted;
        if (drop && r == current) {
            // The record is leaving rows_, so the cursor cannot follow it.
            current = nullptr;
        }
        return drop;
    });
    // Deleted rows are added at the end; applySort below moves them back to their places by sort
    // key or sequence.
    rows_.insert(rows_.end(), deleted_.begin(), deleted_.end());
    deleted_.clear();
    for (auto& r : rows_) {
        if (r->status != UpdateStatus::Unmodified) {
            if (r->hasOriginal()) {
                r->values = std::move(r->changes->original);
            }
            // Follows the move above, because reset discards the history that holds the original.
            r->changes.reset();
            r->status = UpdateStatus::Unmodified;
            r->applied = false;
            calculate(r->values);
        }
    }
    applySort(current);
    if (!current) {
        // applySort does not move the cursor when given null, and rows may have been removed, so
        // the old position could lie past the end.
        cursor_ = 0;
    }
    eof_ = bof_ = rows_.empty();
    notify(DataChange::Rows);
    fireScroll();
}

// Finds out whether an interrupted write reached the database by looking for one record's result
// there. The first pending record that can be checked decides the answer. Applied records are not
// pending, so restoreUpdates must have run before this.
InterruptedWrite Query::readBackFirstPendingRow(Transaction& read) {
    for (const Record* record : pendingRecords()) {
        const bool edited = record->status == UpdateStatus::Modified;
        // The row exists whether or not the edit was stored, so without a version field its
        // presence proves nothing and the next record is tried.
        if (edited && versionField_.empty()) {
            continue;
        }
        std::string condition = keyCondition();
        if (edited) {
            // Looks for the version the edit would have stored. If the edit changed it from 7 to
            // 8, finding 8 under the key means stored. The comparison also matches null with null,
            // which = would not.
            condition += fmt::format(" and {} is not distinct from :NEW_VERSION",
                                     quoted(field(versionField_).origin()));
        }
        Statement probe(connection_, fmt::format("select 1 from {} where {}",
                                                 quoted(writtenTable()), condition));
        // A deleted or edited row is found by the key it was read with, as its statement does.
        const bool added = record->status == UpdateStatus::Inserted;
        for (const auto& key : keyFieldNames()) {
            const std::size_t index = field(key).index();
            Value value = !added && record->hasOriginal() ? record->changes->original[index]
                                                          : recordValue(*record, index);
            if (value.isNull()) {
                // The condition compares keys with =, which null does not satisfy, so a probe
                // would report the row absent even if it were there.
                return InterruptedWrite::Unknown;
            }
            probe.setParameter("OLD_" + field(key).name(), std::move(value));
        }
        if (edited) {
            probe.setParameter("NEW_VERSION", recordValue(*record, field(versionField_).index()));
        }
        std::vector<Value> row;
        const bool present = probe.openCursor(read).fetch(row);
        // For a delete the meaning is reversed: a row that is still present shows that the delete
        // was not stored.
        const bool storedWhenPresent = record->status != UpdateStatus::Deleted;
        return present == storedWhenPresent ? InterruptedWrite::Stored
                                            : InterruptedWrite::NotStored;
    }
    return InterruptedWrite::Repeatable;
}

Statement& Query::writeStatement(UpdateStatus kind) {
    std::unique_ptr<Statement>* slot = nullptr;
    const std::string* configured = nullptr;
    switch (kind) {
        case UpdateStatus::Inserted:
            slot = &insertStatement_, configured = &insertSql_;
            break;
        case UpdateStatus::Modified:
            slot = &updateStatement_, configured = &updateSql_;
            break;
        default:
            slot = &deleteStatement_, configured = &deleteSql_;
            break;
    }
    // The statement is prepared on first use and kept for later records of the same kind, until a
    // setter resets it. SQL configured by the caller takes precedence over generated text.
    if (!*slot) {
        const std::string sql = configured->empty() ? generatedSql(kind) : *configured;
        *slot = std::make_unique<Statement>(connection_, sql);
    }
    return **slot;
}

std::vector<std::string> Query::keyFieldNames() {
    if (!keyFields_.empty()) {
        return splitNames(keyFields_);
    }
    // The table's primary key, mapped to the fields that read its columns.
    const std::string table = writtenTable();
    Statement primaryKey(connection_, R"(
        select s.rdb$field_name
          from rdb$relation_constraints c
          join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name
         where c.rdb$relation_name = :table and c.rdb$constraint_type = 'PRIMARY KEY'
         order by s.rdb$field_position)");
    primaryKey.setParameter("table", table);
    auto cursor = primaryKey.openCursor(read_);
    std::vector<std::string> names;
    for (std::vector<Value> row; cursor.fetch(row);) {
        const std::string column = row[0].toString();
        for (const auto& f : fields_) {
            if (f->kind() == FieldKind::Data && f->origin() == column &&
                upperName(f->originTable()) == table) {
                names.push_back(f->name());
                // Stops at the first matching field, so a column selected twice gives one key
                // name.
                break;
            }
        }
    }
    return names;
}

std::string Query::writtenTable() const {
    // Without a configured table, the first field's table is used, so in a join the order of the
    // selected columns decides. With no fields either, the result is empty, which generatedSql
    // rejects.
    return updatingTable_.empty() && !fields_.empty() ? fields_.front()->originTable()
                                                      : upperName(updatingTable_);
}

std::string Query::keyCondition() {
    const auto keys = keyFieldNames();
    // Without a key the where clause would be empty, so nothing is generated.
    if (keys.empty()) {
        throw std::logic_error(fmt::format("no key fields to write the rows of: {}", sql_));
    }
    std::string where;
    // Columns are named by origin and parameters by field name, since a column may be selected
    // under an alias. Keys A and B selected under their own names give "A" = :OLD_A and "B" =
    // :OLD_B.
    for (const auto& key : keys) {
        where += fmt::format("{}{} = :OLD_{}", where.empty() ? "" : " and ",
                             quoted(field(key).origin()), field(key).name());
    }
    return where;
}

std::string Query::generatedSql(UpdateStatus kind) {
    const std::string table = writtenTable();
    if (table.empty()) {
        throw std::logic_error(fmt::format("no table to write the rows of: {}", sql_));
    }
    std::vector<const Field*> columns;
    for (const auto& f : fields_) {
        // Leaves out lookup and calculated fields, expressions without an origin column and
        // columns of joined tables, none of which can be written to this table.
        if (f->kind() == FieldKind::Data && !f->origin().empty() &&
            upperName(f->originTable()) == table) {
            columns.push_back(f.get());
        }
    }
    // Handled before keyCondition is called, so rows can be added even when no key is known.
    // Fields ID and NAME of table T give insert into "T" ("ID", "NAME") values (:ID, :NAME).
    if (kind == UpdateStatus::Inserted) {
        std::string names, values;
        for (const Field* f : columns) {
            names += (names.empty() ? "" : ", ") + quoted(f->origin());
            values += (values.empty() ? ":" : ", :") + f->name();
        }
        return fmt::format("insert into {} ({}) values ({})", quoted(table), names, values);
    }
    const std::string where = keyCondition();
    if (kind == UpdateStatus::Deleted) {
        return fmt::format("delete from {} where {}", quoted(table), where);
    }
    std::string assignments;
    // Key columns are assigned too: :ID carries the new value while :OLD_ID in the condition finds
    // the row, so a key can be edited.
    for (const Field* f : columns) {
        assignments += fmt::format("{}{} = :{}", assignments.empty() ? "" : ", ",
                                   quoted(f->origin()), f->name());
    }
    return fmt::format("update {} set {} where {}", quoted(table), assignments, where);
}

void Query::bindWriteParameters(Statement& statement, const Record& record) {
    for (const auto& name : statement.parameterNames()) {
        const Field* f = nullptr;
        // OLD_ID means the value of ID as it was read, or the current value if no original was
        // recorded. If the rest of the name matches no field, the full name is tried next, so a
        // field whose own name begins with OLD_ can still be bound.
        if (name.starts_with("OLD_") && (f = findField(name.substr(4)))) {
            statement.setParameter(name, record.hasOriginal() ? record.changes->original[f->index()]
                                                              : recordValue(record, f->index()));
        } else if ((f = findField(name))) {
            statement.setParameter(name, recordValue(record, f->index()));
        } else {
            throw std::invalid_argument(
                fmt::format("parameter :{} of {} matches no field", name, statement.sql()));
        }
    }
}

}  // namespace db
