#include "db/query.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "db/connection.h"
#include "db/sql_text.h"
#include "db/statement.h"
#include "db/text.h"
#include "db/transaction.h"

namespace db {

namespace {

bool sameName(std::string_view a, std::string_view b) {
    return upperName(a) == upperName(b);
}

std::vector<std::string> splitList(std::string_view list) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= list.size()) {
        auto end = list.find_first_of(";,", start);
        if (end == std::string_view::npos) {
            end = list.size();
        }
        auto part = list.substr(start, end - start);
        while (!part.empty() && part.front() == ' ') {
            part.remove_prefix(1);
        }
        while (!part.empty() && part.back() == ' ') {
            part.remove_suffix(1);
        }
        if (!part.empty()) {
            parts.emplace_back(part);
        }
        start = end + 1;
    }
    return parts;
}

bool matches(const Value& candidate, const Value& wanted, const LocateOptions& options) {
    if (candidate.is<std::string>() && wanted.is<std::string>()) {
        std::string a = candidate.toString();
        std::string b = wanted.toString();
        if (options.caseInsensitive) {
            a = foldCase(a);
            b = foldCase(b);
        }
        return options.partialKey ? a.starts_with(b) : a == b;
    }
    if (candidate.isNull() || wanted.isNull()) {
        return candidate.isNull() && wanted.isNull();
    }
    try {
        return candidate == wanted || (candidate.is<std::string>() != wanted.is<std::string>() &&
                                       candidate.toString() == wanted.toString());
    } catch (const std::invalid_argument&) {
        return false;
    }
}

}  // namespace

// Makes Field::value() read another row for the life of the scope.
class Query::ReadRowScope {
public:
    ReadRowScope(const Query& query, std::size_t row) : query_(const_cast<Query&>(query)) {
        previous_ = query_.readValues_;
        const bool editing =
            query_.state_ == DatasetState::Edit || query_.state_ == DatasetState::Insert;
        query_.readValues_ =
            editing && row == query_.cursor_ ? &query_.buffer_ : &query_.rows_.at(row)->values;
    }
    ~ReadRowScope() { query_.readValues_ = previous_; }
    ReadRowScope(const ReadRowScope&) = delete;
    ReadRowScope& operator=(const ReadRowScope&) = delete;

private:
    Query& query_;
    const std::vector<Value>* previous_;
};

Query::Query(Connection& connection, Transaction& readTransaction)
    : connection_(connection), read_(readTransaction) {}

Query::~Query() {
    setMaster(nullptr, {}, {});
    for (Query* detail : details_) {
        detail->masterLink_ = {};
    }
}

// --- SQL and parameters -----------------------------------------------------------------

void Query::setSql(std::string sql) {
    close();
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
    state_ = DatasetState::Inactive;
    rows_.clear();
    deleted_.clear();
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
    const auto keys = keyValues();
    const std::size_t position = cursor_;
    fetchAll();
    applySort(nullptr);
    cursor_ = std::min(position, rows_.empty() ? 0 : rows_.size() - 1);
    const auto keyNames = splitList(keyFields_);
    if (!keys.empty()) {
        for (std::size_t row = 0; row < rows_.size(); ++row) {
            bool same = true;
            for (std::size_t k = 0; k < keyNames.size() && same; ++k) {
                same = rows_[row]->values[field(keyNames[k]).index()] == keys[k];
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
    nullRow_.assign(fields_.size(), Null{});
}

void Query::fetchAll() {
    rows_.clear();
    deleted_.clear();
    auto cursor = select_->openCursor(read_);
    const std::size_t width = fields_.size();
    std::vector<Value> values;
    while (cursor.fetch(values)) {
        auto record = std::make_unique<Record>();
        values.resize(width);
        calculate(values);
        record->values = std::move(values);
        record->sequence = nextSequence_++;
        rows_.push_back(std::move(record));
    }
}

void Query::checkActive() const {
    if (!active()) {
        throw std::logic_error(fmt::format("the query is not open: {}", sql_));
    }
}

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
    const std::string upper = upperName(name);
    for (const auto& f : fields_) {
        if (upperName(f->name()) == upper) {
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
    fields_.back()->index_ = fields_.size() - 1;
    return *fields_.back();
}

Field& Query::addCalculatedField(std::string name, FieldType type, unsigned size) {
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

const std::vector<Value>& Query::activeValues() const {
    if (calcValues_) {
        return *calcValues_;
    }
    if (readValues_) {
        return *readValues_;
    }
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) {
        return buffer_;
    }
    if (rows_.empty() || state_ == DatasetState::Inactive) {
        if (nullRow_.size() != fields_.size()) {
            const_cast<Query*>(this)->nullRow_.assign(fields_.size(), Null{});
        }
        return nullRow_;
    }
    return rows_[cursor_]->values;
}

// --- Cursor -----------------------------------------------------------------------------

void Query::setCursor(std::size_t row, bool fire) {
    const bool moved = row != cursor_;
    cursor_ = row;
    if (fire && moved) {
        fireScroll();
    }
}

void Query::fireScroll() {
    notify(DataChange::Cursor);
    if (afterScroll) {
        afterScroll(*this);
    }
    notifyDetails();
}

void Query::first() {
    checkActive();
    checkBrowseMode();
    bof_ = true;
    eof_ = rows_.empty();
    if (!rows_.empty()) {
        setCursor(0, true);
    }
}

void Query::last() {
    checkActive();
    checkBrowseMode();
    eof_ = true;
    bof_ = rows_.empty();
    if (!rows_.empty()) {
        setCursor(rows_.size() - 1, true);
    }
}

void Query::next() {
    checkActive();
    checkBrowseMode();
    if (rows_.empty() || cursor_ + 1 >= rows_.size()) {
        eof_ = true;
        return;
    }
    bof_ = eof_ = false;
    setCursor(cursor_ + 1, true);
}

void Query::prior() {
    checkActive();
    checkBrowseMode();
    if (rows_.empty() || cursor_ == 0) {
        bof_ = true;
        return;
    }
    bof_ = eof_ = false;
    setCursor(cursor_ - 1, true);
}

void Query::moveTo(std::size_t row) {
    checkActive();
    checkBrowseMode();
    if (row >= rows_.size()) {
        throw std::out_of_range(fmt::format("row {} of {}", row, rows_.size()));
    }
    bof_ = eof_ = false;
    setCursor(row, true);
}

std::optional<std::size_t> Query::findRow(std::string_view fieldName, const Value& value,
                                          LocateOptions options) const {
    const Field* f = findField(fieldName);
    if (!f) {
        throw std::invalid_argument(fmt::format("no field {} in: {}", fieldName, sql_));
    }
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (matches(this->value(row, f->index()), value, options)) {
            return row;
        }
    }
    return std::nullopt;
}

bool Query::locate(std::string_view fieldName, const Value& value, LocateOptions options) {
    checkActive();
    checkBrowseMode();
    const auto row = findRow(fieldName, value, options);
    if (!row) {
        return false;
    }
    bof_ = eof_ = false;
    setCursor(*row, true);
    return true;
}

Value Query::lookup(std::string_view keyField, const Value& key,
                    std::string_view resultField) const {
    if (!active() || key.isNull()) {
        return Null{};
    }
    const auto row = findRow(keyField, key);
    const Field* result = findField(resultField);
    if (!row || !result) {
        return Null{};
    }
    return value(*row, result->index());
}

const Value& Query::value(std::size_t row, std::size_t fieldIndex) const {
    const bool editing = state_ == DatasetState::Edit || state_ == DatasetState::Insert;
    if (editing && row == cursor_) {
        return buffer_.at(fieldIndex);
    }
    return rows_.at(row)->values.at(fieldIndex);
}

std::string Query::displayText(std::size_t row, std::size_t fieldIndex) const {
    const ReadRowScope scope(*this, row);
    return fields_.at(fieldIndex)->displayText();
}

UpdateStatus Query::updateStatus(std::size_t row) const {
    return rows_.at(row)->status;
}

// --- Sorting ----------------------------------------------------------------------------

void Query::setIndexFieldNames(std::string spec) {
    indexSpec_ = std::move(spec);
    if (active()) {
        checkBrowseMode();
        const Record* current = rows_.empty() ? nullptr : rows_[cursor_].get();
        applySort(current);
        notify(DataChange::Rows);
    }
}

void Query::applySort(const Record* keep) {
    sortKeys_.clear();
    for (const auto& part : splitList(indexSpec_)) {
        std::vector<std::string> words;
        for (std::size_t start = 0; start < part.size();) {
            const auto end = std::min(part.find(' ', start), part.size());
            if (end > start) {
                words.push_back(part.substr(start, end - start));
            }
            start = end + 1;
        }
        SortKey key{field(words[0]).index(), false, false};
        for (std::size_t i = 1; i < words.size(); ++i) {
            const auto word = upperName(words[i]);
            if (word == "DESC") {
                key.descending = true;
            } else if (word == "CIS") {
                key.caseInsensitive = true;
            } else if (word != "ASC") {
                throw std::invalid_argument(fmt::format("bad sort order: {}", indexSpec_));
            }
        }
        sortKeys_.push_back(key);
    }
    auto compare = [this](const std::unique_ptr<Record>& a, const std::unique_ptr<Record>& b) {
        for (const auto& key : sortKeys_) {
            const Value& x = a->values[key.field];
            const Value& y = b->values[key.field];
            std::partial_ordering order = std::partial_ordering::equivalent;
            if (key.caseInsensitive && x.is<std::string>() && y.is<std::string>()) {
                order = foldCase(x.toString()) <=> foldCase(y.toString());
            } else {
                order = x <=> y;
            }
            if (order != std::partial_ordering::equivalent) {
                return key.descending ? order > 0 : order < 0;
            }
        }
        return a->sequence < b->sequence;
    };
    std::stable_sort(rows_.begin(), rows_.end(), compare);
    if (keep) {
        cursor_ = rowOf(keep);
    }
}

std::size_t Query::rowOf(const Record* record) const {
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (rows_[row].get() == record) {
            return row;
        }
    }
    return 0;
}

std::vector<Value> Query::keyValues() const {
    std::vector<Value> keys;
    if (rows_.empty()) {
        return keys;
    }
    for (const auto& name : splitList(keyFields_)) {
        const Field* f = findField(name);
        if (!f) {
            return {};
        }
        keys.push_back(rows_[cursor_]->values[f->index()]);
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
    for (const auto& [id, observer] : observers_) {
        observer(change);
    }
}

// --- Master–detail ----------------------------------------------------------------------

void Query::setMaster(Query* master, std::string masterFields, std::string detailFields) {
    if (masterLink_.master) {
        auto& list = masterLink_.master->details_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    masterLink_ = {};
    if (!master) {
        return;
    }
    masterLink_.master = master;
    masterLink_.masterFields = splitList(masterFields);
    masterLink_.detailFields = splitList(detailFields);
    if (masterLink_.masterFields.size() != masterLink_.detailFields.size()) {
        masterLink_ = {};
        throw std::invalid_argument("master and detail field lists differ in length");
    }
    master->details_.push_back(this);
}

void Query::notifyDetails() {
    for (Query* detail : details_) {
        const MasterLink& link = detail->masterLink_;
        if (!active()) {
            detail->close();
            continue;
        }
        for (std::size_t i = 0; i < link.masterFields.size(); ++i) {
            const Value& key = field(link.masterFields[i]).value();
            const auto names = detail->parameterNames();
            for (const auto& candidate : {link.detailFields[i], link.masterFields[i]}) {
                if (std::find(names.begin(), names.end(), upperName(candidate)) != names.end()) {
                    detail->setParameter(candidate, key);
                    break;
                }
            }
        }
        detail->close();
        detail->open();
    }
}

}  // namespace db
