/*
 * Runs a query's SELECT and holds its rows as records owned by a RowStore, while rows_ points at
 * them in the current order. open() binds fields to the result's columns and then fetches;
 * refresh() repeats only the fetch and the sort. A fetched row stays encoded and is decoded a
 * field at a time, unless calculated fields make it keep all its values. Observers are told of a
 * change once the new state is in place.
 */
#include "db/query.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "db/connection.h"
#include "db/record.h"
#include "db/row_codec.h"
#include "db/sql_text.h"
#include "db/statement.h"
#include "db/transaction.h"

namespace db {

Query::Query(Connection& connection, Transaction& readTransaction)
    : connection_(connection), read_(readTransaction) {}

Query::~Query() {
    // The details' links are emptied because their pointers to this query would otherwise dangle.
    setMaster(nullptr, {}, {});
    for (Query* detail : details_) {
        detail->masterLink_ = {};
    }
}

// --- SQL and parameters -----------------------------------------------------------------

void Query::setSql(std::string sql) {
    close();
    // Built aside: if this throws, the old SELECT and its text stay, though the query is already
    // closed.
    auto statement = std::make_unique<Statement>(connection_, sql);
    if (select_) {
        for (const auto& name : statement->parameterNames()) {
            if (select_->hasParameter(name)) {
                statement->setParameter(name, select_->parameter(name));
            }
        }
    }
    select_ = std::move(statement);
    sql_ = std::move(sql);
    // Statements formed from the old result's fields are formed again.
    insertStatement_.reset(), updateStatement_.reset(), deleteStatement_.reset();
}

std::vector<std::string> Query::parameterNames() const {
    return select_ ? select_->parameterNames() : std::vector<std::string>{};
}

void Query::setParameter(std::string_view name, Value value) {
    if (!select_) {
        throw std::invalid_argument(fmt::format("no parameter :{} (the query has no SQL)", name));
    }
    select_->setParameter(name, std::move(value));
}

const Value& Query::parameter(std::string_view name) const {
    if (!select_) {
        throw std::invalid_argument(fmt::format("no parameter :{} (the query has no SQL)", name));
    }
    return select_->parameter(name);
}

// --- Opening ----------------------------------------------------------------------------

void Query::open() {
    if (active()) {
        return;
    }
    if (!select_) {
        throw std::logic_error("the query has no SQL to open");
    }
    // Fields come before rows, as fetchAll() needs their indexes to calculate and filter. The
    // state is still Inactive, so a failure in either step leaves the query closed.
    bindFields(select_->columns(read_));
    fetchAll();
    state_ = DatasetState::Browse;
    cursor_ = 0;
    bof_ = true;
    eof_ = rows_.empty();
    applySort(nullptr);
    cursor_ = 0;
    notify(DataChange::Layout);
    if (afterOpen) {
        afterOpen(*this);
    }
    fireScroll();
}

void Query::close() {
    if (!active()) {
        return;
    }
    // Set before anyone is told, so observers see a closed query. rows_ and deleted_ hold plain
    // pointers into store_ and are emptied before it is freed.
    state_ = DatasetState::Inactive;
    rows_.clear();
    deleted_.clear();
    store_.reset();
    buffer_.clear();
    modified_ = false;
    cursor_ = 0;
    bof_ = eof_ = true;
    notify(DataChange::Layout);
    notifyDetails();
}

void Query::refresh() {
    checkActive();
    checkBrowseMode();
    if (updatesPending()) {
        throw std::logic_error("refresh would discard changes that are not written yet");
    }
    // Taken as values before fetchAll() frees the records they come from.
    const auto keys = keyValues();
    const std::size_t position = cursor_;
    fetchAll();
    applySort(nullptr);
    // The fallback when no row has the old key: the same position, cut to the last row. From index
    // 7 with 5 rows left the cursor goes to 4; with none it is 0.
    cursor_ = std::min(position, rows_.empty() ? 0 : rows_.size() - 1);
    const auto keyNames = splitNames(keyFields_);
    if (!keys.empty()) {
        for (std::size_t row = 0; row < rows_.size(); ++row) {
            bool same = true;
            for (std::size_t k = 0; k < keyNames.size() && same; ++k) {
                same = recordValue(*rows_[row], field(keyNames[k]).index()) == keys[k];
            }
            if (same) {
                cursor_ = row;
                break;
            }
        }
    }
    bof_ = cursor_ == 0;
    eof_ = rows_.empty();
    notify(DataChange::Rows);
    if (afterRefresh) {
        afterRefresh(*this);
    }
    fireScroll();
}

// Reuses the Field objects of the last binding by name, so references to them survive a reopen. A
// reused field is moved out of `previous`, so a second column of the same name gets a Field of its
// own.
void Query::bindFields(const std::vector<Column>& columns) {
    std::vector<std::unique_ptr<Field>> previous = std::move(fields_);
    fields_.clear();
    auto takePrevious = [&](const std::string& name) -> std::unique_ptr<Field> {
        for (auto& f : previous) {
            if (f && f->kind() == FieldKind::Data && sameName(f->name(), name)) {
                return std::move(f);
            }
        }
        return nullptr;
    };
    for (const auto& column : columns) {
        auto f = takePrevious(column.name);
        if (!f) {
            f = std::make_unique<Field>(*this, column.name, FieldKind::Data);
        }
        // Only the first binding takes this from the column; later ones keep what has been set
        // since.
        if (!f->bound_) {
            f->required_ = !column.nullable;
        }
        f->type_ = column.type;
        f->size_ = column.size;
        f->scale_ = column.scale;
        f->origin_ = column.field;
        f->originTable_ = column.relation;
        f->bound_ = true;
        fields_.push_back(std::move(f));
    }
    for (auto& f : previous) {
        if (!f) {
            continue;
        }
        // Fields without a column follow the data fields, because recordValue() tells them apart
        // by index < dataFieldCount_. With 3 columns a sole calculated field has index 3; with 4
        // it becomes 4.
        if (f->kind() != FieldKind::Data) {
            fields_.push_back(std::move(f));
        } else if (!f->bound_) {
            throw std::runtime_error(
                fmt::format("field {} is not in the result of: {}", f->name(), sql_));
        }
        // A data field of an earlier SQL that the new result lacks is dropped.
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->index_ = i;
    }
    dataFieldCount_ = columns.size();
}

void Query::fetchAll() {
    // Rows are collected aside so that a failed fetch leaves the rows already shown.
    auto store = std::make_unique<RowStore>();
    std::vector<Record*> rows;
    auto cursor = select_->openCursor(read_);
    std::string encoded;
    while (cursor.fetchEncoded(encoded)) {
        Record* record = store->newRecord();
        record->raw = store->keep(encoded);
        record->sequence = nextSequence_++;
        rows.push_back(record);
    }
    if (hasCalculatedFields()) {
        for (Record* record : rows) {
            calculateFetched(*record);
        }
    }
    // Runs after the calculation, so the filter can test a calculated field too. Rejected records
    // stay in the store, unreferenced, until it is replaced.
    if (fetchFilter_) {
        const auto index = field(fetchFilterField_).index();
        std::erase_if(rows, [&](const Record* r) { return !fetchFilter_(recordValue(*r, index)); });
    }
    // The pointers are switched first and the old store is freed last, so rows_ and deleted_ never
    // point at freed records.
    rows_ = std::move(rows);
    deleted_.clear();
    store_ = std::move(store);
}

void Query::setFetchFilter(std::string field, std::function<bool(const Value&)> keep) {
    fetchFilterField_ = std::move(field);
    fetchFilter_ = std::move(keep);
}

// Decoded values win over the encoded row. A record that has only `raw` gives Null for a
// calculated field.
Value Query::recordValue(const Record& record, std::size_t fieldIndex) const {
    if (!record.values.empty()) {
        return record.values[fieldIndex];
    }
    if (fieldIndex < dataFieldCount_ && record.raw) {
        return fb::decodeValue(record.raw, fieldIndex);
    }
    return Null{};
}

std::vector<Value> Query::materialize(const Record& record) const {
    if (!record.values.empty()) {
        return record.values;
    }
    std::vector<Value> values;
    values.reserve(fields_.size());
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        values.push_back(recordValue(record, i));
    }
    return values;
}

void Query::calculateFetched(Record& record) {
    // A row with calculated fields keeps all its values decoded.
    auto values = materialize(record);
    calculate(values);
    record.values = std::move(values);
}

void Query::checkActive() const {
    if (!active()) {
        throw std::logic_error(fmt::format("the query is not open: {}", sql_));
    }
}

// Ends an edit before the rows are replaced. One in which no field was set is cancelled, so an
// untouched new row vanishes instead of being saved.
void Query::checkBrowseMode() {
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) {
        if (modified_) {
            post();
        } else {
            cancel();
        }
    }
}

// --- Fields -----------------------------------------------------------------------------

Field* Query::findField(std::string_view name) const {
    // Grids look a field up for every cell they show: no upper-cased copies here.
    for (const auto& f : fields_) {
        if (sameName(f->name(), name)) {
            return f.get();
        }
    }
    return nullptr;
}

Field& Query::field(std::string_view name) {
    if (Field* f = findField(name)) {
        return *f;
    }
    if (active()) {
        throw std::invalid_argument(fmt::format("no field {} in: {}", name, sql_));
    }
    fields_.push_back(std::make_unique<Field>(*this, upperName(name), FieldKind::Data));
    // Provisional: bindFields() renumbers the fields when the query opens.
    fields_.back()->index_ = fields_.size() - 1;
    return *fields_.back();
}

Field& Query::addCalculatedField(std::string name, FieldType type, unsigned size) {
    // Decoded rows and the edit buffer are indexed by field, so the list must not grow while rows
    // are held.
    if (active()) {
        throw std::logic_error("fields are added while the query is closed");
    }
    auto f = std::make_unique<Field>(*this, std::move(name), FieldKind::Calculated);
    f->type_ = type;
    f->size_ = size;
    f->index_ = fields_.size();
    fields_.push_back(std::move(f));
    return *fields_.back();
}

Field& Query::addLookupField(std::string name, LookupDefinition definition, FieldType type,
                             unsigned size) {
    Field& f = addCalculatedField(std::move(name), type, size);
    f.kind_ = FieldKind::Lookup;
    f.lookup_ = std::move(definition);
    return f;
}

// Tries the most temporary source first: values being calculated, a row picked by readRow_, the
// edit buffer, then the cursor's record. A row being calculated need not be the cursor's, so it
// cannot come later.
Value Query::activeValue(std::size_t fieldIndex) const {
    if (calcValues_) {
        return (*calcValues_)[fieldIndex];
    }
    if (readRow_) {
        return value(*readRow_, fieldIndex);
    }
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) {
        return buffer_[fieldIndex];
    }
    if (rows_.empty() || state_ == DatasetState::Inactive) {
        return Null{};
    }
    return recordValue(*rows_[cursor_], fieldIndex);
}

std::vector<Value> Query::keyValues() const {
    std::vector<Value> keys;
    if (rows_.empty()) {
        return keys;
    }
    for (const auto& name : splitNames(keyFields_)) {
        const Field* f = findField(name);
        // Part of a key could match the wrong row, so one unknown name gives no key at all and
        // refresh() falls back on the position.
        if (!f) {
            return {};
        }
        keys.push_back(recordValue(*rows_[cursor_], f->index()));
    }
    return keys;
}

// --- Observers --------------------------------------------------------------------------

int Query::addObserver(Observer observer) {
    observers_.emplace_back(nextObserverId_, std::move(observer));
    return nextObserverId_++;
}

void Query::removeObserver(int id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void Query::notify(DataChange change) {
    // Changes are dropped here, not queued; enableControls() makes up for them with general
    // notices.
    if (controlsDisabled_ > 0) {
        return;
    }
    for (const auto& [id, observer] : observers_) {
        observer(change);
    }
}

void Query::enableControls() {
    // With a count of 2 this call lowers it to 1 and stays silent; the next reaches 0 and
    // notifies. At 0 already, the test stops before the decrement, so a surplus call does nothing.
    if (controlsDisabled_ == 0 || --controlsDisabled_ > 0) {
        return;
    }
    notify(DataChange::Rows);
    notify(DataChange::Cursor);
    notifyDetails();
}

}  // namespace db
