#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/display_format.h"
#include "db/field.h"
#include "db/update_status.h"
#include "db/value.h"

namespace db {

class Connection;
class Statement;
class Transaction;
struct Record;
class RowStore;

enum class DatasetState {
    Inactive,  // closed
    Browse,    // open, no row being edited
    Edit,      // the cursor's row is being edited (values go to an edit buffer)
    Insert,    // a new row has been appended and not yet posted
};

// When a key generator gives a new row its key.
enum class GeneratorMode {
    OnAppend,  // as soon as the blank row is appended, before OnNewRecord
    OnPost,    // when the new row is posted, if the key is still empty
};

// What changed in a query, for views that show it (grids, bound controls).
enum class DataChange {
    Layout,  // opened or closed: fields and all rows may differ
    Rows,    // rows added, removed, reordered, or their values or update status changed
    Cursor,  // the cursor moved to another row
    State,   // Browse / Edit / Insert changed
    Value,   // a field of the row being edited changed
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // text values match when they start with the searched text
};

// A dataset: the rows of one SELECT held in memory, with a cursor, fields and cached
// updates.
//
// Reading: `open()` runs the SQL with the current parameters in the read transaction
// (started by the first read and kept open) and fetches every row. `refresh()` runs it
// again with the same parameters and keeps the cursor on the same key (or position).
//
// Editing: `append()`/`edit()` put the cursor's row in an edit buffer; `post()` records the
// change. With cached updates on, changes stay in memory until `applyUpdates()` writes them
// with the configured INSERT/UPDATE/DELETE statements (`:NAME` = the row's value,
// `:OLD_NAME` = the value as read; values a statement RETURNs are copied into the row);
// `commitUpdates()` then forgets them, `restoreUpdates()` makes them pending again after a
// failed commit, `cancelUpdates()` discards them. Without cached updates every post and
// delete is written and committed at once in a transaction of its own.
//
// Statements not configured are formed from the updating table (by default the table of the
// first column) and the key fields (by default the table's primary key).
//
// The connection and the read transaction must outlive the query.
class Query {
public:
    using Event = std::function<void(Query&)>;

    Query(Connection& connection, Transaction& readTransaction);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // --- SQL and parameters -------------------------------------------------------------
    // Replaces the SELECT (closing the query); parameters of the same name keep their values.
    void setSql(std::string sql);
    const std::string& sql() const { return sql_; }
    Connection& connection() const { return connection_; }
    Transaction& readTransaction() const { return read_; }
    std::vector<std::string> parameterNames() const;
    // Sets a parameter (case-insensitive name); std::invalid_argument when the SQL has none.
    void setParameter(std::string_view name, Value value);
    const Value& parameter(std::string_view name) const;

    // --- Opening -------------------------------------------------------------------------
    // Runs the SELECT and fetches all rows; fires AfterOpen, then AfterScroll.
    void open();
    // Drops the rows (and any pending changes); fields keep their settings.
    void close();
    // Runs the SELECT again with the same parameters, keeps the sort and the cursor's key;
    // fires AfterRefresh, then AfterScroll. Posts a row being edited first; refuses
    // (std::logic_error) while cached changes are pending.
    void refresh();
    bool active() const { return state_ != DatasetState::Inactive; }
    DatasetState state() const { return state_; }

    // --- Fields --------------------------------------------------------------------------
    std::size_t fieldCount() const { return fields_.size(); }
    Field& field(std::size_t index) const { return *fields_.at(index); }
    // The field of that name (case-insensitive). On a closed query an unknown name declares a
    // data field whose settings apply when the query opens (opening fails if the result has
    // no such column); on an open one it throws std::invalid_argument.
    Field& field(std::string_view name);
    Field* findField(std::string_view name) const;
    // A field filled by OnCalcFields; its value is computed for every row.
    Field& addCalculatedField(std::string name, FieldType type, unsigned size = 0);
    // A field whose value comes from another dataset (see LookupDefinition).
    Field& addLookupField(std::string name, LookupDefinition definition,
                          FieldType type = FieldType::Text, unsigned size = 0);

    // --- Rows and the cursor -------------------------------------------------------------
    std::size_t recordCount() const { return rows_.size(); }
    bool isEmpty() const { return rows_.empty(); }
    // Row number of the cursor, 1-based; 0 when there is no row.
    std::size_t recNo() const { return rows_.empty() ? 0 : cursor_ + 1; }
    // True after next() at the last row (or when empty) / after prior() at the first.
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    void first();
    void next();
    void prior();
    void last();
    // Moves to the row at 0-based `row` of the current order.
    void moveTo(std::size_t row);
    // Moves to the first row whose field equals `value`; false (cursor unchanged) if none.
    bool locate(std::string_view field, const Value& value, LocateOptions options = {});
    // The 0-based row that locate would move to, without moving.
    std::optional<std::size_t> findRow(std::string_view field, const Value& value,
                                       LocateOptions options = {}) const;
    // The result field of the first row whose key field equals `key`; NULL if none.
    Value lookup(std::string_view keyField, const Value& key, std::string_view resultField) const;

    // Any row without moving the cursor (for grids). `row` is 0-based in the current order.
    Value value(std::size_t row, std::size_t fieldIndex) const;
    std::string displayText(std::size_t row, std::size_t fieldIndex) const;
    UpdateStatus updateStatus(std::size_t row) const;
    UpdateStatus updateStatus() const {
        return rows_.empty() ? UpdateStatus::Unmodified : updateStatus(cursor_);
    }

    // --- Filtering on fetch --------------------------------------------------------------
    // Keeps of the fetched rows only those whose `field` value passes `keep`; open and refresh
    // apply it, rows appended later are not filtered. An empty `keep` keeps every row.
    void setFetchFilter(std::string field, std::function<bool(const Value&)> keep);

    // --- Sorting in memory ---------------------------------------------------------------
    // "NM", "NM desc", "NM asc; ID desc" (',' works as a separator too); "" for the order of
    // the SELECT. Kept across refresh and re-open; the cursor stays on its row.
    void setIndexFieldNames(std::string order);
    const std::string& indexFieldNames() const { return indexSpec_; }

    // --- Events --------------------------------------------------------------------------
    Event afterOpen;
    Event afterRefresh;
    Event afterScroll;            // the cursor moved to another row (also after open and refresh)
    Event onNewRecord;            // a blank row was appended: set defaults here
    Event beforePost;             // throw to refuse the post
    Event onCalcFields;           // set the calculated fields of the active record
    NumberSeparators separators;  // used by display texts

    // Views register here instead of taking the events above, which belong to the screen.
    // Observers are called after the change; they must not add or remove observers.
    using Observer = std::function<void(DataChange)>;
    int addObserver(Observer observer);
    void removeObserver(int id);
    // While disabled (calls nest), observers hear nothing and details do not follow the
    // cursor, so a loop over the rows stays cheap; enabling again tells observers that rows
    // and cursor may have changed and brings the details up to date. Events still fire.
    void disableControls() { ++controlsDisabled_; }
    void enableControls();
    bool controlsDisabled() const { return controlsDisabled_ > 0; }

    // --- Editing -------------------------------------------------------------------------
    // Adds a blank row at the end and makes it current (Insert state): master key values,
    // an on-append key and OnNewRecord fill it. A pending edit is posted first.
    void append();
    // Puts the cursor's row in Edit state.
    void edit();
    // Records the edit buffer (fires BeforePost; draws an on-post key). Does nothing in Browse.
    void post();
    // Drops the edit buffer; a row being inserted disappears.
    void cancel();
    // Deletes the cursor's row (recorded as a cached change).
    void deleteRecord();
    // True when a field was set since edit()/append() (values from OnNewRecord do not count).
    bool modified() const { return modified_; }

    // --- Cached updates ------------------------------------------------------------------
    void setCachedUpdates(bool on);
    bool cachedUpdates() const { return cachedUpdates_; }
    void setInsertSql(std::string sql);
    void setUpdateSql(std::string sql);
    void setDeleteSql(std::string sql);
    // Key fields, separated by ';' (used by refresh, generated statements).
    void setKeyFields(std::string fields);
    const std::string& keyFields() const { return keyFields_; }
    void setUpdatingTable(std::string table);
    // A field every save of a row sets anew (its edit time). After a commit cut off, an edited
    // row whose key and this field read back as written is stored; without it edits read back
    // as Repeatable.
    void setVersionField(std::string field) { versionField_ = std::move(field); }
    // `field` of a new row takes the next value of `generator` (a GEN_... name).
    void setKeyGenerator(std::string field, std::string generator, GeneratorMode mode);
    // True when posted changes have not been written and committed.
    bool updatesPending() const;
    // Writes the pending changes in `write` in the order they were made. On failure the
    // query is left exactly as before the call and the error is rethrown.
    void applyUpdates(Transaction& write);
    // After the commit: written changes become the rows' state as read.
    void commitUpdates();
    // After a failed commit: written changes become pending again.
    void restoreUpdates();
    // Discards every pending change (and a row being edited).
    void cancelUpdates();
    // After a commit cut off by a lost connection: whether the first pending row that can
    // tell is in the database as the commit would have left it (a new row's key present, a
    // deleted row's key gone, an edited row's key with its version field as written), read in
    // `read`. Repeatable when only edits without a version field are pending, Unknown when
    // that row's key is unset.
    InterruptedWrite readBackFirstPendingRow(Transaction& read);

    // --- Master–detail -------------------------------------------------------------------
    // Makes this query a detail of `master`: whenever the master opens, refreshes or scrolls,
    // the parameters named after the detail fields (or else the master fields) get the
    // master's current values and this query re-opens; a closed master closes it. New rows
    // get the master's values in the detail fields. Fields are separated by ';'.
    // Pass nullptr to unlink. The master must outlive the link.
    void setMaster(Query* master, std::string masterFields, std::string detailFields);

    // Internal to db/: used by Field.
    Value activeValue(std::size_t fieldIndex) const;
    void setFieldValue(Field& field, Value value);

private:
    struct SortKey {
        std::size_t field;
        bool descending;
        bool caseInsensitive;
    };
    struct Generator {
        std::string field;
        std::string name;
        GeneratorMode mode = GeneratorMode::OnAppend;
    };
    struct MasterLink {
        Query* master = nullptr;
        std::vector<std::string> masterFields;
        std::vector<std::string> detailFields;
    };
    class ReadRowScope;

    // Opening and rows (query.cpp)
    // Runs the SELECT and replaces the rows; on failure the rows stay as they were.
    void fetchAll();
    void bindFields(const std::vector<Column>& columns);
    void checkActive() const;
    void checkBrowseMode();
    void setCursor(std::size_t row, bool fireScroll);
    void fireScroll();
    void notify(DataChange change);
    void notifyDetails();
    void applySort(const Record* keep);
    // A field of a record, wherever the record keeps it.
    Value recordValue(const Record& record, std::size_t fieldIndex) const;
    // Every field of a record as values (the form edited and written).
    std::vector<Value> materialize(const Record& record) const;
    // Fills the calculated and lookup fields of a row as fetched.
    void calculateFetched(Record& record);
    bool hasCalculatedFields() const { return dataFieldCount_ < fields_.size(); }
    std::size_t rowOf(const Record* record) const;
    std::vector<Value> keyValues() const;

    // Editing (query_editing.cpp)
    void calculate(std::vector<Value>& values);
    Value nextGeneratorValue(const std::string& generator);
    void fillMasterValues();
    void writeNow();

    // Cached updates (query_updates.cpp)
    std::vector<Record*> pendingRecords();
    Statement& writeStatement(UpdateStatus kind);
    std::string generatedSql(UpdateStatus kind);
    std::vector<std::string> keyFieldNames();
    // The table the rows are written to: the configured one, else the first field's table.
    std::string writtenTable() const;
    // "KEY = :OLD_KEY and …" over the key fields, for the row as it was read.
    std::string keyCondition();
    void bindWriteParameters(Statement& statement, const Record& record);

    Connection& connection_;
    Transaction& read_;
    std::string sql_;
    std::unique_ptr<Statement> select_;

    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<std::size_t> columnFields_;  // for each result column, its field index

    std::unique_ptr<RowStore> store_;  // owns every record below
    std::vector<Record*> rows_;        // in the current order
    std::vector<Record*> deleted_;     // deleted rows kept for writing
    std::size_t dataFieldCount_ = 0;   // data fields come first in fields_
    std::size_t cursor_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    DatasetState state_ = DatasetState::Inactive;
    std::vector<Value> buffer_;  // edit buffer in Edit and Insert state
    bool modified_ = false;
    std::uint64_t nextSequence_ = 0;
    std::uint64_t nextChangeSequence_ = 0;

    // Which row Field::value() reads when not the cursor's (drawing, calculating).
    std::optional<std::size_t> readRow_;
    std::vector<Value>* calcValues_ = nullptr;

    std::string indexSpec_;
    std::string fetchFilterField_;
    std::function<bool(const Value&)> fetchFilter_;
    std::vector<SortKey> sortKeys_;

    bool cachedUpdates_ = false;
    std::string insertSql_;
    std::string updateSql_;
    std::string deleteSql_;
    std::unique_ptr<Statement> insertStatement_;
    std::unique_ptr<Statement> updateStatement_;
    std::unique_ptr<Statement> deleteStatement_;
    std::string keyFields_;
    std::string updatingTable_;
    std::string versionField_;
    std::optional<Generator> generator_;

    std::vector<std::pair<int, Observer>> observers_;
    int nextObserverId_ = 1;
    int controlsDisabled_ = 0;

    MasterLink masterLink_;
    std::vector<Query*> details_;
};

}  // namespace db
