// Moving through a query's rows, finding rows, reading any row, and sorting in memory.

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "db/query.h"
#include "db/record.h"
#include "db/sql_text.h"
#include "db/text.h"

namespace db {

namespace {

// The options affect only comparisons of two strings. With partialKey, an empty wanted string
// matches any string, since every string starts with it.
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
    // Unlike SQL equality, null matches null here, so locate can find a row whose field is empty.
    if (candidate.isNull() || wanted.isNull()) {
        return candidate.isNull() && wanted.isNull();
    }
    try {
        // When exactly one side is a string, their texts are compared as well, so a number can be
        // found by its typed form.
        return candidate == wanted || (candidate.is<std::string>() != wanted.is<std::string>() &&
                                       candidate.toString() == wanted.toString());
    } catch (const std::invalid_argument&) {
        // Values that cannot be compared count as different, so the search goes on to the next
        // row.
        return false;
    }
}

}  // namespace

// Makes Field::value() read another row for the life of the scope.
class Query::ReadRowScope {
public:
    // The const_cast lets const methods such as displayText switch the row temporarily. The
    // earlier value is remembered, so scopes can nest.
    ReadRowScope(const Query& query, std::size_t row)
        : query_(const_cast<Query&>(query)), previous_(query_.readRow_) {
        query_.readRow_ = row;
    }
    ~ReadRowScope() { query_.readRow_ = previous_; }
    ReadRowScope(const ReadRowScope&) = delete;
    ReadRowScope& operator=(const ReadRowScope&) = delete;

private:
    // Must stay declared before previous_, which is initialised through it.
    Query& query_;
    std::optional<std::size_t> previous_;
};

// --- Cursor -----------------------------------------------------------------------------

void Query::setCursor(std::size_t row, bool fire) {
    const bool moved = row != cursor_;
    cursor_ = row;
    if (fire && moved) {
        // The callers set bof_ and eof_ before this point, so scroll handlers see the new flags
        // together with the new row.
        fireScroll();
    }
}

void Query::fireScroll() {
    notify(DataChange::Cursor);
    if (afterScroll) {
        afterScroll(*this);
    }
    // Details are reopened last, after the afterScroll handler has returned.
    notifyDetails();
}

void Query::first() {
    checkActive();
    checkBrowseMode();
    // The flag is set even if the cursor is already on row 0, in which case no scroll event fires.
    // On an empty query both flags are true.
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
    // eof_ is set by the step past the last row, not on reaching it. With 3 rows, starting at row
    // 0, two calls reach row 2 and the third sets eof_ and stays there, so a loop that runs until
    // eof_ still handles the last row.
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
    // Mirrors next: bof_ is set by trying to go before row 0, and the cursor stays.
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
    // A linear search in the current sort order, so among duplicates the first in that order wins.
    // Reading through value() means that a row being edited is compared by what has been typed,
    // not by its stored values.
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
    // On a miss the cursor and both flags stay as they were.
    if (!row) {
        return false;
    }
    bof_ = eof_ = false;
    setCursor(*row, true);
    return true;
}

// Reads another row's value without moving the cursor or firing events; calculate uses it for
// lookup fields. An unknown key field throws in findRow, while an unknown result field gives null.
Value Query::lookup(std::string_view keyField, const Value& key,
                    std::string_view resultField) const {
    // A null key ends here, because matches would otherwise pair it with a row whose key is null.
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

Value Query::value(std::size_t row, std::size_t fieldIndex) const {
    const bool editing = state_ == DatasetState::Edit || state_ == DatasetState::Insert;
    // The cursor row's current values are in buffer_ while it is edited; its record still holds
    // the old ones.
    if (editing && row == cursor_) {
        return buffer_.at(fieldIndex);
    }
    if (fieldIndex >= fields_.size()) {
        throw std::out_of_range(fmt::format("field {} of {}", fieldIndex, fields_.size()));
    }
    return recordValue(*rows_.at(row), fieldIndex);
}

std::string Query::displayText(std::size_t row, std::size_t fieldIndex) const {
    // The field formats whatever row it currently reads, so it is pointed at the wanted row until
    // the text has been built.
    const ReadRowScope scope(*this, row);
    return fields_.at(fieldIndex)->displayText();
}

UpdateStatus Query::updateStatus(std::size_t row) const {
    return rows_.at(row)->status;
}

// --- Sorting ----------------------------------------------------------------------------

void Query::setIndexFieldNames(std::string order) {
    // On a closed query the text is just stored; names and words in it are not examined until
    // applySort runs.
    indexSpec_ = std::move(order);
    if (active()) {
        checkBrowseMode();
        const Record* current = rows_.empty() ? nullptr : rows_[cursor_];
        applySort(current);
        notify(DataChange::Rows);
    }
}

// Parses indexSpec_ into sortKeys_, then reorders the pointers in rows_; the records stay where
// they are, so pointers to them remain valid. A non-null keep must be in rows_, and the cursor is
// moved to its new place. With null, cursor_ is left alone and may point to a different record.
void Query::applySort(const Record* keep) {
    sortKeys_.clear();
    for (const auto& part : splitNames(indexSpec_)) {
        std::vector<std::string> words;
        for (std::size_t start = 0; start < part.size();) {
            // find gives npos for the last word, which min turns into the end of the text. "PRICE
            // DESC" yields 0 to 5, then 6 to 10. Repeated spaces give empty pieces, which are
            // skipped.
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
    // Without keys the rows go back to the order of their sequence numbers, in which appended rows
    // follow those numbered earlier.
    if (sortKeys_.empty()) {
        std::sort(rows_.begin(), rows_.end(),
                  [](const Record* a, const Record* b) { return a->sequence < b->sequence; });
    } else {
        // The keys are read once per row rather than once per comparison.
        struct Keyed {
            Record* record;
            std::vector<Value> keys;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(rows_.size());
        for (Record* record : rows_) {
            Keyed k{record, {}};
            for (const auto& key : sortKeys_) {
                Value v = recordValue(*record, key.field);
                if (key.caseInsensitive && v.is<std::string>()) {
                    v = foldCase(v.toString());
                }
                k.keys.push_back(std::move(v));
            }
            keyed.push_back(std::move(k));
        }
        std::sort(keyed.begin(), keyed.end(), [this](const Keyed& a, const Keyed& b) {
            for (std::size_t i = 0; i < sortKeys_.size(); ++i) {
                const auto order = a.keys[i] <=> b.keys[i];
                // The first key that differs decides. Descending order only reverses the test, so
                // null values change ends too.
                if (order != std::partial_ordering::equivalent) {
                    return sortKeys_[i].descending ? order > 0 : order < 0;
                }
            }
            // Ties fall back to ascending sequence even under a descending key, which keeps the
            // result repeatable, since std::sort does not preserve the order of equal elements.
            return a.record->sequence < b.record->sequence;
        });
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            rows_[i] = keyed[i].record;
        }
    }
    if (keep) {
        cursor_ = rowOf(keep);
    }
}

std::size_t Query::rowOf(const Record* record) const {
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (rows_[row] == record) {
            return row;
        }
    }
    // Also the answer for a record that is not found, so callers must pass one that is in rows_ if
    // they need to tell it from the first row.
    return 0;
}

}  // namespace db
