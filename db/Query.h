#pragma once

#include "db/Connection.h"
#include "db/Field.h"
#include "db/Params.h"
#include "db/StringList.h"
#include "db/UpdateSql.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace norva::db {

class Database;
class DataSource;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// Where a record stands in the cache of pending updates.
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

// A statement run on a named database: its text is a list of lines, its parameters are
// derived from the text, an open query holds every row it fetched and one current record.
//
// Rows are edited in an edit buffer (Edit/Insert state) and posted back. With cached updates
// a post or delete changes only the cache; applyUpdates() writes the pending rows through the
// update statements, commitUpdates() accepts them, cancelUpdates() restores the rows as read.
// Without cached updates, post and delete change the fetched rows only: nothing is written.
class Query {
public:
    using Event = std::function<void(Query&)>;

    Query() : Query(std::string()) {}
    explicit Query(std::string databaseName);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const std::string& databaseName() const { return databaseName_; }
    void setDatabaseName(std::string name);
    // The database while the query is open, else nullptr.
    Database* database() const { return database_; }

    // Every change of the text closes the query and re-derives the parameters.
    SqlLines& sql() { return sql_; }
    const SqlLines& sql() const { return sql_; }

    Params& params() { return params_; }
    Param& paramByName(std::string_view name) { return params_.byName(name); }
    Param& param(int index) { return params_[index]; }
    int paramCount() const { return params_.count(); }

    void open();
    void close();
    // Runs a statement that returns no rows; gives the rows affected.
    long long execSql();
    long long rowsAffected() const { return rowsAffected_; }
    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    DataSetState state() const { return state_; }

    // Fields of the open query, in column order.
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index);
    Field& fieldByName(std::string_view name); // throws "Field 'X' not found"
    Field* findField(std::string_view name);

    bool isEmpty() const { return visible_.empty(); }
    int recordCount() const { return static_cast<int>(visible_.size()); }
    int recNo() const { return cur_ + 1; } // 1-based; 0 when there is no record
    void setRecNo(int recNo);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    void first();
    void last();
    void next();
    void prior();

    // A record other than the current one (0-based), for views that show many rows.
    const Variant& valueAt(int record, int field) const;
    UpdateStatus statusAt(int record) const;
    UpdateStatus updateStatus() const {
        return cur_ < 0 ? UpdateStatus::Unmodified : statusAt(cur_);
    }

    void edit();   // on an empty query this inserts
    void insert(); // a new record after the current one
    void append(); // a new record at the end
    void post();
    void cancel();
    void deleteRecord();
    // Whether the edit buffer was changed since edit/insert.
    bool modified() const { return modified_; }

    bool cachedUpdates() const { return cachedUpdates_; }
    void setCachedUpdates(bool on);
    UpdateSql* updateObject() const { return updateObject_; }
    void setUpdateObject(UpdateSql* updateObject) { updateObject_ = updateObject; }
    void applyUpdates();
    void commitUpdates();
    void cancelUpdates();
    bool updatesPending() const;

    Event afterOpen;
    Event beforePost;
    Event afterPost;
    Event afterInsert;
    Event afterDelete;
    Event afterScroll;

    // Field access to the current record (used by Field).
    const Variant& currentValue(int field) const;
    const Variant& currentOldValue(int field) const;
    void setCurrentValue(int field, Variant value);

private:
    friend class DataSource;
    friend class Database;

    struct Row {
        std::uint64_t id = 0;
        std::vector<Variant> values;
        std::vector<Variant> original; // as read; Null on rows not yet on the server
        UpdateStatus status = UpdateStatus::Unmodified;
        std::uint64_t changeSeq = 0; // order of the first pending change
    };

    void addDataSource(DataSource* source);
    void removeDataSource(DataSource* source);
    void notifyDataChange(Field* field);
    void notifyStateChange();
    void setState(DataSetState state);

    void textChanged();
    Database& resolveDatabase() const;
    std::vector<NamedValue> boundParams() const;
    void checkActive() const;
    void checkBrowseMode();
    void checkNotEmpty() const;
    void startInsert(bool atEnd);
    void scrolled();
    void clearBlobFlags();
    // Recomputes the visible rows and places the cursor on the row with that id (or near
    // the given position when the row is gone).
    void rebuildVisible(std::uint64_t currentId, int fallback);
    Row& currentRow();
    const Row* currentRowPtr() const;
    std::uint64_t currentId() const;
    Row newRow();

    std::string databaseName_;
    Database* database_ = nullptr;
    SqlLines sql_;
    Params params_;
    DataSetState state_ = DataSetState::Inactive;
    long long rowsAffected_ = 0;

    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<Row> rows_;    // every fetched or added row, deleted ones included
    std::vector<int> visible_; // indexes into rows_ of the rows not deleted
    int cur_ = -1;             // index into visible_
    bool bof_ = true;
    bool eof_ = true;

    std::vector<Variant> buffer_; // the edit buffer in Edit/Insert state
    bool modified_ = false;
    std::uint64_t beforeInsertId_ = 0;
    std::uint64_t nextRowId_ = 1;
    std::uint64_t nextChangeSeq_ = 1;

    bool cachedUpdates_ = false;
    UpdateSql* updateObject_ = nullptr;

    std::vector<DataSource*> dataSources_;
};

} // namespace norva::db
