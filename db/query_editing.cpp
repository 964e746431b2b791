// Editing a query's rows: append, edit, post, cancel, delete; calculated fields and keys.

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "db/connection.h"
#include "db/query.h"
#include "db/record.h"
#include "db/statement.h"
#include "db/transaction.h"

namespace db {

namespace {

// Generator names come from the program's own configuration, never from input; they are
// still checked because they are spliced into SQL.
void checkIdentifier(const std::string& name) {
    // An empty name has to be refused separately, because all_of returns true for an empty range.
    const bool ok = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '$';
    });
    if (!ok) {
        throw std::invalid_argument(fmt::format("bad generator name: {}", name));
    }
}

}  // namespace

void Query::setKeyGenerator(std::string field, std::string generator, GeneratorMode mode) {
    // The name is checked before generator_ is assigned, so a rejected name leaves the previous
    // setting in force.
    checkIdentifier(generator);
    generator_ = Generator{std::move(field), std::move(generator), mode};
}

Value Query::nextGeneratorValue(const std::string& generator) {
    // A generator name cannot be bound as a parameter, so it becomes part of the text;
    // setKeyGenerator has checked it by then. gen_id advances the generator outside transaction
    // control, so a number drawn for a row that is later cancelled leaves a gap.
    Statement next(connection_, fmt::format("select gen_id({}, 1) from rdb$database", generator));
    auto cursor = next.openCursor(read_);
    std::vector<Value> row;
    cursor.fetch(row);
    return row.at(0);
}

// Works on whichever row vector it is given: the edit buffer or a record's own values. The data
// values must already be in it, since lookups take their keys from there. The loop fills lookups
// and clears calculated fields, then the handler runs once for the row, so it starts from nulls
// and not from earlier results.
void Query::calculate(std::vector<Value>& values) {
    bool any = false;
    for (const auto& f : fields_) {
        if (f->kind() == FieldKind::Lookup) {
            const LookupDefinition& def = f->lookup();
            const Field* key = findField(def.keyField);
            values[f->index()] =
                def.dataset && key
                    ? def.dataset->lookup(def.lookupKeyField, values[key->index()], def.resultField)
                    : Value{};
        } else if (f->kind() == FieldKind::Calculated) {
            values[f->index()] = Null{};
            any = true;
        }
    }
    if (!any || !onCalcFields) {
        return;
    }
    // While this pointer is set, setFieldValue writes into the given vector instead of buffer_. It
    // must be null again on both ways out, or a later assignment would go to a vector that may no
    // longer exist.
    calcValues_ = &values;
    try {
        onCalcFields(*this);
    } catch (...) {
        calcValues_ = nullptr;
        throw;
    }
    calcValues_ = nullptr;
}

void Query::setFieldValue(Field& f, Value value) {
    // Tested before the field kind and the state, because applyUpdates and cancelUpdates
    // recalculate rows in browse state, where the checks below would refuse the handler's
    // assignments.
    if (calcValues_) {
        (*calcValues_)[f.index()] = f.coerce(std::move(value));
        return;
    }
    if (f.kind() != FieldKind::Data) {
        throw std::logic_error(fmt::format("{} is set by OnCalcFields only", f.name()));
    }
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) {
        throw std::logic_error(
            fmt::format("cannot set {}: the query is not in edit or insert "
                        "state",
                        f.name()));
    }
    buffer_[f.index()] = f.coerce(std::move(value));
    modified_ = true;
    // Lookup and calculated fields may depend on the value just set, so they are refreshed before
    // listeners are told.
    calculate(buffer_);
    notify(DataChange::Value);
}

void Query::fillMasterValues() {
    const MasterLink& link = masterLink_;
    if (!link.master || !link.master->active()) {
        return;
    }
    // The two lists pair up by position; setMaster refuses lists of different length, so one index
    // serves both.
    for (std::size_t i = 0; i < link.masterFields.size(); ++i) {
        Field& target = field(link.detailFields[i]);
        buffer_[target.index()] = target.coerce(link.master->field(link.masterFields[i]).value());
    }
}

void Query::append() {
    checkActive();
    checkBrowseMode();
    Record* record = store_->newRecord();
    record->values.assign(fields_.size(), Null{});
    record->sequence = nextSequence_++;
    rows_.push_back(record);
    cursor_ = rows_.size() - 1;
    buffer_.assign(fields_.size(), Null{});
    // The state changes before the generator and onNewRecord run: setFieldValue accepts the
    // handler's assignments only in an editing state, and cancel removes the new row only in
    // Insert.
    state_ = DatasetState::Insert;
    bof_ = eof_ = false;
    try {
        fillMasterValues();
        if (generator_ && generator_->mode == GeneratorMode::OnAppend) {
            Field& key = field(generator_->field);
            buffer_[key.index()] = key.coerce(nextGeneratorValue(generator_->name));
        }
        if (onNewRecord) {
            onNewRecord(*this);
        }
        calculate(buffer_);
    } catch (...) {
        // Takes the half-made row out again. The cursor ends on the last remaining row, not where
        // it was: with 5 rows and the cursor at 1, the new row is 5, and cancelling leaves the
        // cursor at 4.
        cancel();
        throw;
    }
    // Assignments in onNewRecord set modified_ through setFieldValue; clearing it here means that
    // defaults alone do not count as a change.
    modified_ = false;
    notify(DataChange::Rows);
    notify(DataChange::State);
    fireScroll();
}

void Query::edit() {
    checkActive();
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) {
        return;
    }
    if (rows_.empty()) {
        append();
        return;
    }
    // Editing happens on a copy, so the record keeps its values until post and cancel has nothing
    // to undo in it.
    buffer_ = materialize(*rows_[cursor_]);
    state_ = DatasetState::Edit;
    modified_ = false;
    notify(DataChange::State);
}

void Query::post() {
    checkActive();
    if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) {
        return;
    }
    if (beforePost) {
        beforePost(*this);
    }
    if (state_ == DatasetState::Insert && generator_ && generator_->mode == GeneratorMode::OnPost) {
        Field& key = field(generator_->field);
        // A key already filled in, by the user or by beforePost, is kept and no number is drawn.
        if (buffer_[key.index()].isNull()) {
            buffer_[key.index()] = key.coerce(nextGeneratorValue(generator_->name));
        }
    }
    Record& record = *rows_[cursor_];
    // Copied before the status and change number are touched, so that a failed write can put the
    // record back as it was.
    const Record before = record;
    const DatasetState stateBefore = state_;
    if (state_ == DatasetState::Insert) {
        record.status = UpdateStatus::Inserted;
        record.changeSequence = nextChangeSequence_++;
    } else if (record.status == UpdateStatus::Unmodified) {
        record.history().original = materialize(record);
        record.status = UpdateStatus::Modified;
        record.changeSequence = nextChangeSequence_++;
    }
    record.values = std::move(buffer_);
    buffer_.clear();
    calculate(record.values);
    // Editing ends before writeNow: buffer_ is already empty, and value() would read it for the
    // cursor row in an editing state.
    state_ = DatasetState::Browse;
    modified_ = false;
    if (!cachedUpdates_) {
        try {
            writeNow();
        } catch (...) {
            // The row goes back to the state it was posted from, with the values typed.
            buffer_ = record.values;
            // Must follow the copy into buffer_, since it overwrites the typed values. A key drawn
            // above stays in buffer_, so posting again does not draw another.
            record = before;
            state_ = stateBefore;
            modified_ = true;
            throw;
        }
    }
    // The new values may sort elsewhere; passing the record makes the cursor follow it.
    applySort(&record);
    notify(DataChange::State);
    notify(DataChange::Rows);
}

void Query::cancel() {
    if (state_ == DatasetState::Insert) {
        // Relies on cursor_ still pointing at the row that append added. Only the pointer goes;
        // the Record came from store_ and is not deleted here.
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(cursor_));
        state_ = DatasetState::Browse;
        buffer_.clear();
        modified_ = false;
        if (cursor_ > 0 && cursor_ >= rows_.size()) {
            --cursor_;
        }
        eof_ = bof_ = rows_.empty();
        notify(DataChange::State);
        notify(DataChange::Rows);
        fireScroll();
        return;
    }
    if (state_ == DatasetState::Edit) {
        state_ = DatasetState::Browse;
        buffer_.clear();
        modified_ = false;
        notify(DataChange::State);
    }
}

void Query::deleteRecord() {
    checkActive();
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    cancel();
    if (rows_.empty()) {
        throw std::logic_error("there is no row to delete");
    }
    const std::size_t position = cursor_;
    Record* record = rows_[position];
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(position));
    // After the last row is removed the cursor steps back: of 3 rows with the cursor at 2, two
    // remain and it becomes 1.
    if (cursor_ > 0 && cursor_ >= rows_.size()) {
        --cursor_;
    }
    eof_ = bof_ = rows_.empty();
    // An added row that was not applied has no counterpart in the database, so it leaves rows_
    // without a delete being recorded.
    if (record->status != UpdateStatus::Inserted || record->applied) {
        const Record before = *record;
        // A row already edited keeps the original from its first edit, which holds the key the
        // database knows.
        if (record->status == UpdateStatus::Unmodified) {
            record->history().original = materialize(*record);
        }
        record->status = UpdateStatus::Deleted;
        record->changeSequence = nextChangeSequence_++;
        deleted_.push_back(record);
        if (!cachedUpdates_) {
            try {
                writeNow();
            } catch (...) {
                // The row comes back where it was.
                deleted_.pop_back();
                *record = before;
                rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(position), record);
                cursor_ = position;
                eof_ = bof_ = false;
                throw;
            }
        }
    }
    notify(DataChange::Rows);
    fireScroll();
}

void Query::writeNow() {
    Transaction write(connection_, TransactionKind::SnapshotReadWrite);
    write.start();
    // Outside the try block because applyUpdates restores the records itself when it fails.
    applyUpdates(write);
    try {
        write.commit();
    } catch (...) {
        // The records are marked as applied by now, but the commit failed, so they must become
        // pending again. commitUpdates may run only after a successful commit, since it discards
        // the originals.
        restoreUpdates();
        throw;
    }
    commitUpdates();
}

}  // namespace db
