/*
 * Implements a dataset that runs a statement against a named database, copies all result rows into
 * memory, and lets callers browse and edit them. Each entry in rows_ has values, original values,
 * a status and a stable id. visible_ lists the indexes of rows not marked Deleted, and cur_
 * indexes visible_. Edits go into buffer_ until post copies it into the row. With cached updates
 * on, posted changes are only marked; applyUpdates later runs the update object's statements in
 * change order, and commitUpdates or cancelUpdates then settles the marks.
 */
#include "db/Query.h"

#include "db/DataSource.h"
#include "db/Database.h"
#include "db/DatabaseError.h"

#include <algorithm>
#include <cctype>

namespace norva::db {

namespace {

// std::equal with both ranges returns false when the lengths differ.
bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

// Static, so the reference returned for an out-of-range field or record stays valid.
const Variant& nullValue() {
    static const Variant null;
    return null;
}

// The first word of a statement after blanks and comments, upper-cased.
std::string firstKeyword(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        } else if (text.substr(i, 2) == "--") {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (text.substr(i, 2) == "/*") {
            size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 2;
        } else {
            break;
        }
    }
    std::string word;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
    return word;
}

} // namespace

Query::Query(std::string databaseName) : databaseName_(std::move(databaseName)) {
    // Any text change closes the dataset and rebuilds the parameter list, keeping the values of
    // names that survive.
    sql_.onChange = [this] { textChanged(); };
}

Query::~Query() {
    // The callback captures this, so it is cleared before teardown begins.
    sql_.onChange = nullptr;
    close();
    for (DataSource* source : dataSources_)
        source->detach();
}

void Query::setDatabaseName(std::string name) {
    // The same name does nothing, so an open dataset stays open.
    if (name == databaseName_)
        return;
    close();
    databaseName_ = std::move(name);
}

void Query::textChanged() {
    close();
    params_.rebuild(Params::parseNames(sql_.text()));
}

// The name is looked up on every call, so a database registered after construction is still found.
Database& Query::resolveDatabase() const {
    Database* db = Database::find(databaseName_);
    if (!db)
        throw DatabaseError("Database '" + databaseName_ + "' not found");
    return *db;
}

std::vector<NamedValue> Query::boundParams() const {
    std::vector<NamedValue> out;
    out.reserve(static_cast<size_t>(params_.count()));
    for (int i = 0; i < params_.count(); ++i)
        out.push_back({params_[i].name(), params_[i].value(), params_[i].type()});
    return out;
}

// ----------------------------------------------------------------- open / close

void Query::open() {
    if (active())
        return;
    Database& db = resolveDatabase();
    // A statement without a result set throws here, before any member changes, so the dataset
    // stays closed.
    QueryResult result = db.execute(sql_.text(), boundParams());
    if (!result.isQuery)
        throw DatabaseError("The statement returns no rows to open");

    fields_.clear();
    for (size_t c = 0; c < result.columns.size(); ++c) {
        const ColumnInfo& col = result.columns[c];
        fields_.push_back(
            std::make_unique<Field>(*this, static_cast<int>(c), col.name, col.type, col.size));
    }
    rows_.clear();
    rows_.reserve(result.rows.size());
    for (auto& values : result.rows) {
        Row row;
        row.id = nextRowId_++;
        // Padding or trimming each row to the column count keeps values[i] and original[i] valid
        // for every field index.
        values.resize(fields_.size());
        // original keeps the fetched values for old-value reads and for OLD_ binds in
        // applyUpdates.
        row.original = values;
        row.values = std::move(values);
        rows_.push_back(std::move(row));
    }
    // Id 0 never matches, so the cursor lands on record 0, or on -1 when there are no rows.
    rebuildVisible(0, 0);
    bof_ = true;
    eof_ = visible_.empty();
    buffer_.clear();
    modified_ = false;
    database_ = &db;
    db.registerDataSet(this);
    setState(DataSetState::Browse);
    notifyDataChange(nullptr);
    if (afterOpen)
        afterOpen(*this);
    // afterScroll fires only when there is a current record.
    if (!visible_.empty() && afterScroll)
        afterScroll(*this);
}

void Query::close() {
    if (!active())
        return;
    // All rows are dropped, including cached changes that were never applied.
    if (database_)
        database_->unregisterDataSet(this);
    database_ = nullptr;
    fields_.clear();
    rows_.clear();
    visible_.clear();
    buffer_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    setState(DataSetState::Inactive);
    notifyDataChange(nullptr);
}

long long Query::execSql() {
    Database& db = resolveDatabase();
    // Runs the statement without opening it; rows and state are untouched, and only the affected
    // count is kept.
    QueryResult result = db.execute(sql_.text(), boundParams());
    rowsAffected_ = result.rowsAffected;
    return rowsAffected_;
}

// ----------------------------------------------------------------- fields

Field& Query::field(int index) {
    if (index < 0 || index >= fieldCount())
        throw DatabaseError("Field index out of range (" + std::to_string(index) + ")");
    return *fields_[static_cast<size_t>(index)];
}

Field* Query::findField(std::string_view name) {
    for (auto& f : fields_)
        if (sameName(f->name(), name))
            return f.get();
    return nullptr;
}

Field& Query::fieldByName(std::string_view name) {
    if (Field* f = findField(name))
        return *f;
    throw DatabaseError("Field '" + std::string(name) + "' not found");
}

const Variant& Query::currentValue(int field) const {
    auto i = static_cast<size_t>(field);
    // While editing, the buffer is read, so readers see values that are not yet posted.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return i < buffer_.size() ? buffer_[i] : nullValue();
    const Row* row = currentRowPtr();
    return row && i < row->values.size() ? row->values[i] : nullValue();
}

// Reads the row's original copy even during an edit: the fetched or last committed value.
const Variant& Query::currentOldValue(int field) const {
    auto i = static_cast<size_t>(field);
    const Row* row = currentRowPtr();
    return row && i < row->original.size() ? row->original[i] : nullValue();
}

void Query::setCurrentValue(int field, Variant value) {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DatabaseError("Dataset not in edit or insert mode");
    Field& f = this->field(field);
    // field() has already checked the index, and buffer_ holds one entry per field in Edit and
    // Insert.
    buffer_[static_cast<size_t>(field)] = std::move(value);
    modified_ = true;
    // Only blob fields carry their own modified flag; clearBlobFlags resets it after post or
    // cancel.
    if (f.isBlob())
        f.setModified(true);
    notifyDataChange(&f);
}

const Variant& Query::valueAt(int record, int field) const {
    // The current record goes through currentValue, so its unposted edits show; other records read
    // stored values.
    if (record == cur_)
        return currentValue(field);
    if (record < 0 || record >= recordCount() || field < 0 || field >= fieldCount())
        return nullValue();
    return rows_[static_cast<size_t>(visible_[static_cast<size_t>(record)])]
        .values[static_cast<size_t>(field)];
}

UpdateStatus Query::statusAt(int record) const {
    if (record < 0 || record >= recordCount())
        return UpdateStatus::Unmodified;
    return rows_[static_cast<size_t>(visible_[static_cast<size_t>(record)])].status;
}

// ----------------------------------------------------------------- navigation

void Query::checkActive() const {
    if (!active())
        throw DatabaseError("Cannot perform this operation on a closed dataset");
}

void Query::checkNotEmpty() const {
    if (visible_.empty())
        throw DatabaseError("Cannot perform this operation on an empty dataset");
}

// Leaving the record: a changed buffer is posted, an untouched one dropped.
void Query::checkBrowseMode() {
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        // Navigation posts pending edits, so a throwing beforePost stops the move.
        if (modified_)
            post();
        else
            cancel();
    }
}

void Query::scrolled() {
    notifyDataChange(nullptr);
    if (afterScroll)
        afterScroll(*this);
}

void Query::first() {
    checkBrowseMode();
    cur_ = visible_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = visible_.empty();
    scrolled();
}

void Query::last() {
    checkBrowseMode();
    // For an empty set, cur_ becomes -1 and both bof and eof are true.
    cur_ = static_cast<int>(visible_.size()) - 1;
    eof_ = true;
    bof_ = visible_.empty();
    scrolled();
}

void Query::next() {
    checkBrowseMode();
    // At the last record only eof is set and no scroll event fires; with 3 records and cur_ 2,
    // cur_ stays 2.
    if (cur_ + 1 < recordCount()) {
        ++cur_;
        bof_ = eof_ = false;
        scrolled();
    } else {
        eof_ = true;
    }
}

void Query::prior() {
    checkBrowseMode();
    if (cur_ > 0) {
        --cur_;
        bof_ = eof_ = false;
        scrolled();
    } else {
        bof_ = true;
    }
}

void Query::setRecNo(int recNo) {
    checkBrowseMode();
    // recNo is 1-based; out-of-range numbers and the current record are ignored without error.
    if (recNo < 1 || recNo > recordCount() || recNo - 1 == cur_)
        return;
    cur_ = recNo - 1;
    bof_ = eof_ = false;
    scrolled();
}

// ----------------------------------------------------------------- editing

Query::Row Query::newRow() {
    Row row;
    row.id = nextRowId_++;
    row.values.resize(fields_.size());
    row.original.resize(fields_.size());
    return row;
}

Query::Row& Query::currentRow() {
    return rows_[static_cast<size_t>(visible_[static_cast<size_t>(cur_)])];
}

const Query::Row* Query::currentRowPtr() const {
    if (cur_ < 0 || cur_ >= recordCount())
        return nullptr;
    return &rows_[static_cast<size_t>(visible_[static_cast<size_t>(cur_)])];
}

std::uint64_t Query::currentId() const {
    const Row* row = currentRowPtr();
    return row ? row->id : 0;
}

// Skips Deleted rows and finds the current row again by its id. When the id is 0 or no longer
// present, the cursor goes to fallback clamped into range; for example, fallback 5 with 3 visible
// rows gives 2.
void Query::rebuildVisible(std::uint64_t currentId, int fallback) {
    visible_.clear();
    int found = -1;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].status == UpdateStatus::Deleted)
            continue;
        if (currentId && rows_[i].id == currentId)
            found = static_cast<int>(visible_.size());
        visible_.push_back(static_cast<int>(i));
    }
    if (visible_.empty())
        cur_ = -1;
    else if (found >= 0)
        cur_ = found;
    else
        cur_ = std::clamp(fallback, 0, static_cast<int>(visible_.size()) - 1);
}

void Query::edit() {
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    // Editing an empty dataset starts an insert instead.
    if (visible_.empty()) {
        insert();
        return;
    }
    // The buffer is a copy, so cancel only has to drop it.
    buffer_ = currentRow().values;
    modified_ = false;
    setState(DataSetState::Edit);
    notifyDataChange(nullptr);
}

void Query::insert() {
    startInsert(false);
}

void Query::append() {
    startInsert(true);
}

void Query::startInsert(bool atEnd) {
    checkBrowseMode();
    // Remembered so that cancel can go back to the record that was current before the insert.
    beforeInsertId_ = currentId();
    Row row = newRow();
    std::uint64_t id = row.id;
    size_t at = rows_.size();
    // insert places the new row right after the current one in rows_; append, or an empty set,
    // places it at the end.
    if (!atEnd && cur_ >= 0)
        at = static_cast<size_t>(visible_[static_cast<size_t>(cur_)]) + 1;
    rows_.insert(rows_.begin() + static_cast<long>(at), std::move(row));
    // The new row is found by its id, so cur_ points at it.
    rebuildVisible(id, 0);
    buffer_.assign(fields_.size(), Variant());
    modified_ = false;
    bof_ = eof_ = false;
    setState(DataSetState::Insert);
    notifyDataChange(nullptr);
    if (afterInsert)
        afterInsert(*this);
}

void Query::post() {
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    // A refusal here (SilentAbort or any error) leaves the record in its edit state.
    if (beforePost)
        beforePost(*this);
    // In cached mode the originals are left alone, so applyUpdates can bind OLD_ values and
    // cancelUpdates can restore them.
    Row& row = currentRow();
    row.values = buffer_;
    if (cachedUpdates_) {
        if (state_ == DataSetState::Insert) {
            row.status = UpdateStatus::Inserted;
            row.changeSeq = nextChangeSeq_++;
        } else if (row.status == UpdateStatus::Unmodified) {
            row.status = UpdateStatus::Modified;
            row.changeSeq = nextChangeSeq_++;
        }
    } else {
        // No statement runs here; the posted values simply become the new originals.
        row.original = row.values;
        row.status = UpdateStatus::Unmodified;
    }
    buffer_.clear();
    modified_ = false;
    clearBlobFlags();
    setState(DataSetState::Browse);
    notifyDataChange(nullptr);
    if (afterPost)
        afterPost(*this);
}

void Query::cancel() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    if (state_ == DataSetState::Insert) {
        int position = cur_;
        rows_.erase(rows_.begin() + visible_[static_cast<size_t>(cur_)]);
        // Returns to the record that was current before the insert, or else to the position above
        // the removed row, clamped into range.
        rebuildVisible(beforeInsertId_, position - 1);
    }
    buffer_.clear();
    modified_ = false;
    clearBlobFlags();
    bof_ = visible_.empty() || cur_ == 0;
    eof_ = visible_.empty();
    setState(DataSetState::Browse);
    notifyDataChange(nullptr);
}

void Query::deleteRecord() {
    checkActive();
    // Deleting during an insert only discards the new row.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (state_ == DataSetState::Edit)
        cancel();
    checkNotEmpty();
    int position = cur_;
    size_t index = static_cast<size_t>(visible_[static_cast<size_t>(cur_)]);
    Row& row = rows_[index];
    // In cached mode a fetched row is only marked Deleted and hidden. A row inserted in the cache,
    // or any row when cached updates are off, is erased with no statement run.
    if (cachedUpdates_ && row.status != UpdateStatus::Inserted) {
        // Deleting a row changed earlier keeps the place of its first change in the queue.
        if (row.status == UpdateStatus::Unmodified)
            row.changeSeq = nextChangeSeq_++;
        row.status = UpdateStatus::Deleted;
    } else {
        rows_.erase(rows_.begin() + static_cast<long>(index));
    }
    // With no id, the cursor keeps its position, which now shows the next record, or the last
    // record when the deleted row was last.
    rebuildVisible(0, position);
    bof_ = visible_.empty() || cur_ == 0;
    eof_ = visible_.empty();
    notifyDataChange(nullptr);
    if (afterDelete)
        afterDelete(*this);
    if (afterScroll)
        afterScroll(*this);
}

void Query::clearBlobFlags() {
    for (auto& f : fields_)
        f->setModified(false);
}

// ----------------------------------------------------------------- cached updates

void Query::setCachedUpdates(bool on) {
    if (on == cachedUpdates_)
        return;
    // Turning cached updates off on an open dataset discards every pending change.
    if (!on && active())
        cancelUpdates();
    cachedUpdates_ = on;
}

bool Query::updatesPending() const {
    return std::any_of(rows_.begin(), rows_.end(),
                       [](const Row& r) { return r.status != UpdateStatus::Unmodified; });
}

void Query::applyUpdates() {
    checkActive();
    if (!cachedUpdates_)
        throw DatabaseError("Cached updates not enabled");
    // Posts any open edit first so that it is applied too.
    checkBrowseMode();
    std::vector<const Row*> pending;
    for (const auto& row : rows_)
        if (row.status != UpdateStatus::Unmodified)
            pending.push_back(&row);
    if (pending.empty())
        return;
    if (!updateObject_)
        throw DatabaseError("No update statements for the dataset");
    // Statements run in the order in which rows were first changed.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Row* a, const Row* b) { return a->changeSeq < b->changeSeq; });

    Database& db = database_ ? *database_ : resolveDatabase();
    // Statuses are not changed here, so a failure partway leaves every row pending; commitUpdates
    // clears the marks afterwards.
    for (const Row* row : pending) {
        UpdateKind kind = row->status == UpdateStatus::Inserted  ? UpdateKind::Insert
                          : row->status == UpdateStatus::Deleted ? UpdateKind::Delete
                                                                 : UpdateKind::Modify;
        std::string text = updateObject_->sql(kind).text();
        // When the update object reports the text as a no-op, this row is skipped.
        if (UpdateSql::isNoOp(text))
            continue;
        std::vector<NamedValue> binds;
        // 'OLD_X' binds field X's original value when X exists; otherwise a name matching a field
        // binds its current value. For example, with a field ID, ':OLD_ID' binds the fetched ID
        // and ':ID' binds the posted one. Unmatched names are bound as null with Unknown type.
        for (const auto& name : Params::parseNames(text)) {
            NamedValue bind{name, Variant(), FieldType::Unknown};
            bool old = name.size() > 4 && sameName(std::string_view(name).substr(0, 4), "OLD_");
            Field* f = old ? findField(std::string_view(name).substr(4)) : nullptr;
            if (f) {
                bind.value = row->original[static_cast<size_t>(f->index())];
            } else if ((f = findField(name))) {
                bind.value = row->values[static_cast<size_t>(f->index())];
            }
            if (f)
                bind.type = f->type();
            binds.push_back(std::move(bind));
        }
        QueryResult result = db.execute(text, binds);
        // A row that another session changed or removed matches nothing: report it rather
        // than losing the change silently.
        std::string verb = firstKeyword(text);
        if (result.rowsAffected == 0 && (verb == "UPDATE" || verb == "DELETE" || verb == "INSERT"))
            throw DatabaseError("Update failed");
    }
}

void Query::commitUpdates() {
    checkBrowseMode();
    // The id and position are saved before Deleted rows are erased, so the cursor can be put back.
    std::uint64_t id = currentId();
    int position = cur_;
    std::erase_if(rows_, [](const Row& r) { return r.status == UpdateStatus::Deleted; });
    for (auto& row : rows_) {
        if (row.status != UpdateStatus::Unmodified) {
            row.original = row.values;
            row.status = UpdateStatus::Unmodified;
            row.changeSeq = 0;
        }
    }
    rebuildVisible(id, position);
}

void Query::cancelUpdates() {
    if (!active())
        return;
    // An open edit or insert is dropped first, so the restore works on stored rows only.
    cancel();
    std::uint64_t id = currentId();
    int position = cur_;
    // Rows inserted in the cache vanish. Modified and Deleted rows get their fetched values back
    // and become visible again.
    std::erase_if(rows_, [](const Row& r) { return r.status == UpdateStatus::Inserted; });
    for (auto& row : rows_) {
        if (row.status != UpdateStatus::Unmodified) {
            row.values = row.original;
            row.status = UpdateStatus::Unmodified;
            row.changeSeq = 0;
        }
    }
    rebuildVisible(id, position);
    bof_ = visible_.empty() || cur_ == 0;
    eof_ = visible_.empty();
    clearBlobFlags();
    notifyDataChange(nullptr);
}

// ----------------------------------------------------------------- data sources

void Query::addDataSource(DataSource* source) {
    // Adding the same source twice keeps a single entry.
    if (std::find(dataSources_.begin(), dataSources_.end(), source) == dataSources_.end())
        dataSources_.push_back(source);
}

void Query::removeDataSource(DataSource* source) {
    std::erase(dataSources_, source);
}

void Query::notifyDataChange(Field* field) {
    // Iterates over a copy, so a source may add or remove itself while being notified.
    for (DataSource* source : std::vector<DataSource*>(dataSources_))
        source->notifyDataChange(field);
}

void Query::notifyStateChange() {
    for (DataSource* source : std::vector<DataSource*>(dataSources_))
        source->notifyStateChange();
}

void Query::setState(DataSetState state) {
    // Listeners hear only real state changes.
    if (state == state_)
        return;
    state_ = state;
    notifyStateChange();
}

} // namespace norva::db
