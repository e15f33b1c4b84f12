/*
 * Runs dialect SQL text on a SQLite connection. Each text first goes through intercept, which
 * handles role commands and stored-code declarations itself. Otherwise it is translated, with the
 * result cached per text, and dispatched by kind: queries and DML to run, anonymous blocks to
 * runBlock (which walks the statements), DDL to runDdl (one committed transaction plus dictionary
 * rows), and transaction control to the commit, rollback and savepoint helpers. Impl holds the
 * state these share: the connection, the prepared-statement, translation and catalog caches, the
 * autoCommit and explicitTransaction flags, sequence values drawn in the open transaction, and
 * per-statement SYSDATE and NEXTVAL memos. A global set of live sessions lets fromHandle check a
 * raw pointer.
 */
#include "server/Session.h"

#include "server/Database.h"
#include "server/OraError.h"
#include "server/SqlFunctions.h"
#include "server/runtime/Builtins.h"
#include "server/runtime/ErrorMapper.h"
#include "server/runtime/Schema.h"
#include "server/runtime/SessionImpl.h"
#include "server/runtime/Sqlite.h"
#include "server/runtime/Words.h"
#include "server/translator/SqlText.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <mutex>
#include <set>

namespace norva::server {

using runtime::Builtins;
using runtime::ErrorContext;
using runtime::exec;
using runtime::mapSqliteError;
using runtime::Stmt;

namespace {

// Lengths must match before std::equal walks both strings, so b is never read past its end; "p1"
// and "P1" match, and "P1" and "P10" do not.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Only these three kinds open a transaction in run, take a block savepoint, report rowsAffected
// and get the autocommit and rollback handling in execute.
bool isDml(StatementKind k) {
    return k == StatementKind::Insert || k == StatementKind::Update || k == StatementKind::Delete;
}

// Bookkeeping of one anonymous block while it runs.
struct BlockRun {
    // Borrowed from runBlock's caller; every SQL statement and argument query in the block, nested
    // blocks included, binds from this same set.
    const Binds& binds;
    bool savepoint = false; // the block's savepoint is open: an escaping error undoes the block
    int line = 0;           // line of the statement that failed
};

} // namespace

// ------------------------------------------------------------------ Impl

Session::Impl::~Impl() {
    // Cached statements are finalized before the connection is closed, because sqlite3_close will
    // not close a connection that still has unfinalized statements.
    for (auto& [sql, st] : statements)
        sqlite3_finalize(st);
    if (db)
        sqlite3_close(db);
    // seqDb is opened lazily by nextval, so it stays null in a session that never drew a sequence
    // value outside a transaction.
    if (seqDb)
        sqlite3_close(seqDb);
}

void Session::Impl::open() {
    db = runtime::openConnection(database->path(), database->options());
    // Only in-memory databases get ensureDictionary on open; a file database is used with the
    // dictionary it already has.
    if (database->inMemory())
        runtime::ensureDictionary(db);
    registerSqlFunctions(db);
    Builtins::registerFunctions(db, this);
    // A TEMP view exists only on this connection and must be created on every open; queries naming
    // DUAL then see one row with DUMMY = 'X'.
    exec(db, "CREATE TEMP VIEW \"DUAL\" AS SELECT 'X' AS \"DUMMY\"");
    catalog = std::make_unique<runtime::RuntimeCatalog>(db);
    // user is already uppercased by the constructor, so "scott" is looked up as "SCOTT"; a user
    // with no schema of that name falls back to NORVA.
    catalog->setCurrentSchema(catalog->isSchema(user) ? user : "NORVA");
}

// Called after DDL. Cached translations and prepared SQL may refer to objects that just changed,
// so both are dropped. Each statement is finalized before the map is cleared, and the catalog is
// told to reload.
void Session::Impl::invalidateCaches() {
    translations.clear();
    for (auto& [sql, st] : statements)
        sqlite3_finalize(st);
    statements.clear();
    catalog->invalidate();
}

// The key is the exact text, so texts that differ only in spacing or case are translated
// separately. translationsMade counts cache misses only. The shared_ptr keeps a translation alive
// for a caller even if invalidateCaches empties the map meanwhile.
std::shared_ptr<const Translation> Session::Impl::translation(std::string_view text) {
    std::string key(text);
    auto it = translations.find(key);
    if (it != translations.end())
        return it->second;
    auto t = std::make_shared<const Translation>(translate(text, *catalog));
    ++translationsMade;
    translations.emplace(std::move(key), t);
    return t;
}

// A cached statement is reset and its bindings cleared before reuse, so values from the previous
// run never carry over. If prepare fails, the partial statement is finalized and the SQLite code
// is mapped to an OraError.
sqlite3_stmt* Session::Impl::prepared(const std::string& sql) {
    auto it = statements.find(sql);
    if (it != statements.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        throw mapSqliteError(db, rc);
    }
    statements.emplace(sql, st);
    return st;
}

// BEGIN IMMEDIATE takes the write lock when the transaction starts rather than at its first write.
void Session::Impl::ensureTransaction() {
    if (!inTransaction())
        exec(db, "BEGIN IMMEDIATE");
}

// Once committed, drawn sequence values are permanent and need no re-applying, so the list is
// cleared even when no transaction was open.
void Session::Impl::commitTransaction() {
    if (inTransaction())
        exec(db, "COMMIT");
    drawnInTransaction.clear();
    explicitTransaction = false;
}

// Order matters. ROLLBACK also undoes the sequence updates made on this connection,
// reapplySequences then writes the drawn values back outside any transaction, and only then is the
// list cleared.
void Session::Impl::rollbackTransaction() {
    if (inTransaction())
        exec(db, "ROLLBACK");
    explicitTransaction = false;
    reapplySequences();
    drawnInTransaction.clear();
}

// Commits only an implicit transaction. With autocommit off, or after begin or inside a block, the
// transaction stays open.
void Session::Impl::finishAutoCommit() {
    if (autoCommit && !explicitTransaction && inTransaction())
        commitTransaction();
}

// A rollback must not give sequence values back (Oracle never does): whatever was drawn
// inside the transaction is written again.
void Session::Impl::reapplySequences() {
    if (drawnInTransaction.empty())
        return;
    // LAST_VALUE only moves in the sequence's direction. With increment 1 and 9 drawn: a
    // LAST_VALUE of 7 becomes 9, while 12, set since by another connection, stays 12.
    Stmt st(db, "UPDATE \"ORA$SEQUENCES\" SET \"LAST_VALUE\" = ?2 WHERE \"NAME\" = ?1 AND "
                "(\"LAST_VALUE\" IS NULL OR (\"INCREMENT_BY\" > 0 AND \"LAST_VALUE\" < ?2) OR "
                "(\"INCREMENT_BY\" < 0 AND \"LAST_VALUE\" > ?2))");
    for (const auto& [name, value] : drawnInTransaction) {
        // The one statement is reset before each rebind so that it can be stepped again.
        sqlite3_reset(st.get());
        st.bind(1, Value::fromText(name));
        // Stored as a real, the same way nextval writes LAST_VALUE.
        st.bind(2, Value::fromReal(value));
        st.step();
    }
}

// A missing row yields an empty string, so callers cannot tell an absent setting from one with an
// empty value.
std::string Session::Impl::setting(const std::string& name) {
    Stmt st(db, "SELECT \"VALUE\" FROM \"ORA$SETTINGS\" WHERE \"NAME\" = ?1");
    st.bind(1, Value::fromText(name));
    return st.step() ? st.column(0).bytes : std::string();
}

void Session::Impl::setSetting(const std::string& name, const std::string& value) {
    Stmt st(db, "INSERT OR REPLACE INTO \"ORA$SETTINGS\" (\"NAME\", \"VALUE\") VALUES (?1, ?2)");
    st.bind(1, Value::fromText(name));
    // An empty value is written as NULL rather than an empty string; intercept clears role entries
    // this way.
    st.bind(2, value.empty() ? Value::null() : Value::fromText(value));
    st.step();
}

// Computed once per statement: run resets statementSysdate, so every row sees the same value. The
// local time becomes a day number, is shifted by SYSDATE_OFFSET_DAYS (e.g. "1.5" adds a day and
// twelve hours) and is then rounded to the second.
double Session::Impl::sysdate() {
    if (!statementSysdate) {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        double value = dayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                 local.tm_hour, local.tm_min, local.tm_sec);
        std::string offset = setting("SYSDATE_OFFSET_DAYS");
        if (!offset.empty())
            value += std::strtod(offset.c_str(), nullptr);
        statementSysdate = roundToSecond(value);
    }
    return *statementSysdate;
}

// While a statement that uses sequences runs, rowMemo gives every NEXTVAL of one sequence within a
// row the same value; run clears the memo after each fetched row. The value is then read,
// advanced, checked against its bounds, written back and recorded as this session's currval.
double Session::Impl::nextval(const std::string& name) {
    if (memoActive) {
        auto memo = rowMemo.find(name);
        if (memo != rowMemo.end())
            return memo->second;
    }
    // Outside a transaction the value is drawn on a connection of its own and committed at
    // once; inside one, this connection holds the write lock, so it is drawn here and
    // re-applied should the transaction roll back.
    bool own = inTransaction() || database->inMemory();
    // In-memory databases always draw on db; seqDb is used only for file databases outside a
    // transaction.
    sqlite3* conn = own ? db : seqDb;
    if (!conn) {
        // Opened on first need with the same path and options as db, and closed only when the Impl
        // is destroyed.
        seqDb = runtime::openConnection(database->path(), database->options());
        conn = seqDb;
    }
    // On seqDb the draw gets its own short transaction; on db it joins whatever transaction is
    // open.
    if (!own)
        exec(conn, "BEGIN IMMEDIATE");
    double next = 0;
    try {
        Stmt read(conn, "SELECT \"LAST_VALUE\", \"START_WITH\", \"INCREMENT_BY\", \"MIN_VALUE\", "
                        "\"MAX_VALUE\", \"CYCLE\" FROM \"ORA$SEQUENCES\" WHERE \"NAME\" = ?1");
        read.bind(1, Value::fromText(name));
        if (!read.step())
            throw OraError(2289, "sequence does not exist");
        Value last = read.column(0);
        double start = sqlite3_column_double(read.get(), 1);
        double increment = sqlite3_column_double(read.get(), 2);
        Value minValue = read.column(3), maxValue = read.column(4);
        bool cycle = sqlite3_column_int(read.get(), 5) != 0;
        auto num = [](const Value& v) {
            return v.kind == Value::Kind::Integer ? static_cast<double>(v.integer) : v.real;
        };
        // The first draw returns START_WITH and later draws return LAST_VALUE + INCREMENT_BY, e.g.
        // start 10 and increment 5 give 10, 15, 20.
        next = last.isNull() ? start : num(last) + increment;
        // A bound is checked only when set. With increment 1, MAX_VALUE 3 and LAST_VALUE 3, next
        // is 4, which is over.
        bool over = (increment > 0 && !maxValue.isNull() && next > num(maxValue)) ||
                    (increment < 0 && !minValue.isNull() && next < num(minValue));
        if (over) {
            if (!cycle)
                throw OraError(8004,
                               "sequence " + name + ".NEXTVAL " +
                                   (increment > 0 ? "exceeds MAXVALUE" : "goes below MINVALUE") +
                                   " and cannot be instantiated");
            // A cycling ascending sequence restarts at MIN_VALUE, or at 1 when none is set; a
            // descending one restarts at MAX_VALUE. So increment 1, max 3 and no min give 1, 2, 3,
            // 1.
            next = increment > 0 ? (minValue.isNull() ? 1 : num(minValue)) : num(maxValue);
        }
        Stmt write(conn, "UPDATE \"ORA$SEQUENCES\" SET \"LAST_VALUE\" = ?2 WHERE \"NAME\" = ?1");
        write.bind(1, Value::fromText(name));
        write.bind(2, Value::fromReal(next));
        write.step();
        if (!own)
            exec(conn, "COMMIT");
    } catch (...) {
        if (!own)
            sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Only values drawn on db inside a transaction are remembered for reapplySequences; those
    // committed on seqDb are already permanent.
    if (own && inTransaction())
        drawnInTransaction[name] = next;
    currval[name] = next;
    if (memoActive)
        rowMemo[name] = next;
    return next;
}

// A name with no CURRVAL yet is either unknown (2289) or not yet drawn in this session (8002); one
// dictionary lookup tells the two apart.
double Session::Impl::currvalOf(const std::string& name) {
    auto it = currval.find(name);
    if (it == currval.end()) {
        Stmt st(db, "SELECT 1 FROM \"ORA$SEQUENCES\" WHERE \"NAME\" = ?1");
        st.bind(1, Value::fromText(name));
        if (!st.step())
            throw OraError(2289, "sequence does not exist");
        // The message shows the text after the first dot, e.g. "HR.EMP_SEQ" gives "EMP_SEQ". With
        // no dot, npos + 1 wraps to 0 and the whole name is used.
        auto dot = name.find('.');
        throw OraError(8002, "sequence " + name.substr(dot + 1) +
                                 ".CURRVAL is not yet defined in this session");
    }
    return it->second;
}

// Fires at most once per setting of ctbFailTable. A DML statement whose target matches the stored
// name, qualified or bare, clears the name and fails with 20001. Statements on other tables leave
// it armed.
void Session::Impl::checkCtbOnline(const Translation& t) {
    if (ctbFailTable.empty())
        return;
    std::string qualified = t.targetSchema + "." + t.targetTable;
    if (ctbFailTable != qualified && ctbFailTable != t.targetTable)
        return;
    ctbFailTable.clear();
    throw OraError(20001, "CTB_ONLINE: a contabilização on-line encontrou inconsistências em " +
                              qualified);
}

// Runs one translated query or DML statement and returns its columns and rows. Per-statement
// SYSDATE and memo state are reset first, and DML has its check and transaction before preparing.
// Binds are matched by name: every translated parameter needs one, extra binds are ignored, and
// one name may fill several positions.
Result Session::Impl::run(const Translation& t, const Binds& binds) {
    statementSysdate.reset();
    memoActive = t.usesSequence;
    rowMemo.clear();
    bool dml = isDml(t.kind);
    if (dml) {
        checkCtbOnline(t);
        ensureTransaction();
    }
    sqlite3_stmt* st = prepared(t.sql);
    for (size_t i = 0; i < t.params.size(); ++i) {
        auto found = std::find_if(binds.begin(), binds.end(),
                                  [&](const Bind& b) { return sameName(b.name, t.params[i]); });
        if (found == binds.end())
            throw OraError(1008, "not all variables bound");
        // SQLite parameter positions start at 1, hence i + 1.
        runtime::bindValue(st, static_cast<int>(i) + 1, found->value);
    }

    Result result;
    result.kind = t.kind;
    int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        ResultColumn c;
        c.name = sqlite3_column_name(st, i);
        const char* declared = sqlite3_column_decltype(st, i);
        int length = 0;
        // The declared column type comes first. The translation's column info fills only an
        // Unknown type or a zero size, and only when its count equals the result's column count
        // exactly.
        c.type = declared ? runtime::RuntimeCatalog::typeFromDeclared(declared, &length)
                          : ColumnType::Unknown;
        c.size = length;
        if (t.columns.size() == static_cast<size_t>(n)) {
            if (c.type == ColumnType::Unknown)
                c.type = t.columns[static_cast<size_t>(i)].type;
            if (c.size == 0)
                c.size = t.columns[static_cast<size_t>(i)].size;
            const std::string& bind = t.columns[static_cast<size_t>(i)].typeFromBind;
            // A column typed after a bind variable becomes Date when that bind holds a Date value;
            // otherwise it stays Unknown for the value scan further down.
            if (c.type == ColumnType::Unknown && !bind.empty()) {
                auto b = std::find_if(binds.begin(), binds.end(),
                                      [&](const Bind& x) { return sameName(x.name, bind); });
                if (b != binds.end() && b->value.kind == Value::Kind::Date)
                    c.type = ColumnType::Date;
            }
        }
        result.columns.push_back(std::move(c));
    }

    for (;;) {
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            std::vector<Value> row;
            row.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                row.push_back(runtime::columnValue(st, i));
            result.rows.push_back(std::move(row));
            // Clearing the memo after each row means the next row draws fresh NEXTVAL values.
            rowMemo.clear();
            continue;
        }
        if (rc == SQLITE_DONE)
            break;
        // On an error the statement is reset so the cached copy can be reused, the memo is
        // switched off, and drawn sequence values are written again before the mapped error,
        // carrying the statement's kind and target, propagates.
        ErrorContext context{t.kind, t.targetSchema, t.targetTable};
        OraError error = mapSqliteError(db, rc, &context);
        sqlite3_reset(st);
        memoActive = false;
        reapplySequences();
        throw error;
    }
    memoActive = false;
    // sqlite3_changes64 reports the rows changed by the last completed INSERT, UPDATE or DELETE on
    // db, read here before the reset.
    if (dml)
        result.rowsAffected = sqlite3_changes64(db);
    sqlite3_reset(st);

    // Types the declaration did not give are read off the values.
    for (int i = 0; i < n; ++i) {
        auto& c = result.columns[static_cast<size_t>(i)];
        if (c.type == ColumnType::Unknown) {
            for (const auto& row : result.rows) {
                const Value& v = row[static_cast<size_t>(i)];
                if (v.isNull())
                    continue;
                // The first non-null value decides: Text, Blob, or Number for anything else. A
                // column that is all null or has no rows stays Unknown.
                c.type = v.kind == Value::Kind::Text   ? ColumnType::Text
                         : v.kind == Value::Kind::Blob ? ColumnType::Blob
                                                       : ColumnType::Number;
                break;
            }
        }
        // Date columns come back from SQLite as day numbers and are turned into Date values; text
        // and null values are left as they are.
        if (c.type == ColumnType::Date)
            for (auto& row : result.rows) {
                Value& v = row[static_cast<size_t>(i)];
                if (v.kind == Value::Kind::Integer)
                    v = Value::fromDate(static_cast<double>(v.integer));
                else if (v.kind == Value::Kind::Real)
                    v = Value::fromDate(v.real);
            }
    }
    return result;
}

// ---------------------------------------------------------------- blocks

namespace {

// Declared ahead because runStatement and runStatements call each other through nested blocks and
// handlers.
void runStatements(Session::Impl& s, const std::vector<PlStatement>& list, BlockRun& run);

// The savepoint is opened lazily, only before the first write, so a block that only reads takes
// none. Nested blocks share one BlockRun and therefore one savepoint for the whole outer block.
void ensureBlockSavepoint(Session::Impl& s, BlockRun& run) {
    s.ensureTransaction();
    if (!run.savepoint) {
        exec(s.db, "SAVEPOINT norva_block");
        run.savepoint = true;
    }
}

// On an OraError, the first handler in order that lists its code, or is OTHERS, runs and the error
// is swallowed. An error inside that handler propagates. With no match, or for exceptions that are
// not OraError, the error goes on up.
void runBlockBody(Session::Impl& s, const Block& block, BlockRun& run) {
    try {
        runStatements(s, block.body, run);
    } catch (const OraError& e) {
        for (const auto& handler : block.handlers) {
            bool matches = handler.others ||
                           std::find(handler.oraCodes.begin(), handler.oraCodes.end(), e.code()) !=
                               handler.oraCodes.end();
            if (matches) {
                runStatements(s, handler.body, run);
                return;
            }
        }
        throw;
    }
}

// run.line names the statement for the final ORA-06512 line. After a handler has run, it holds the
// line of the handler's last statement.
void runStatement(Session::Impl& s, const PlStatement& st, BlockRun& run) {
    run.line = st.line;
    switch (st.kind) {
    case PlStatement::Kind::Sql:
        if (isDml(st.sql->kind))
            ensureBlockSavepoint(s, run);
        s.run(*st.sql, run.binds);
        break;
    case PlStatement::Kind::Call: {
        // A routine resolved at translation wins; otherwise the name is looked up among the
        // built-ins, and an unknown name fails with 6550 citing the statement's line.
        const CatalogRoutine* routine = st.routine ? st.routine : Builtins::find(st.routineName);
        if (!routine)
            throw OraError(6550, "line " + std::to_string(st.line) +
                                     ", column 1:\nPLS-00201: "
                                     "identifier '" +
                                     st.routineName + "' must be declared");
        std::vector<Value> args;
        // Arguments come from running a translated query: only its first row is used, and a query
        // with no rows leaves args empty.
        if (st.args) {
            Result values = s.run(*st.args, run.binds);
            if (!values.rows.empty())
                args = values.rows.front();
        }
        // Only routines that write take the block savepoint.
        if (Builtins::writes(*routine))
            ensureBlockSavepoint(s, run);
        Builtins::callProcedure(s, *routine, args);
        break;
    }
    // A COMMIT or ROLLBACK ends the transaction and with it the savepoint, so the flag drops. A
    // later write opens a new savepoint that can undo only work done after this point.
    case PlStatement::Kind::Commit:
        s.commitTransaction();
        run.savepoint = false;
        break;
    case PlStatement::Kind::Rollback:
        s.rollbackTransaction();
        run.savepoint = false;
        break;
    case PlStatement::Kind::Null:
        break;
    case PlStatement::Kind::Block:
        runBlockBody(s, *st.block, run);
        break;
    }
}

void runStatements(Session::Impl& s, const std::vector<PlStatement>& list, BlockRun& run) {
    for (const auto& st : list)
        runStatement(s, st, run);
}

} // namespace

// Every block parameter must be bound (1008) before anything runs. explicitTransaction is forced
// on for the run and restored afterwards, and only when the caller's transaction is still open.
Result Session::Impl::runBlock(const Translation& t, const Binds& binds) {
    for (const auto& name : t.block->params)
        if (std::none_of(binds.begin(), binds.end(),
                         [&](const Bind& b) { return sameName(b.name, name); }))
            throw OraError(1008, "not all variables bound");
    BlockRun run{binds};
    bool wasExplicit = explicitTransaction;
    explicitTransaction = true; // nothing inside the block commits by itself
    try {
        runBlockBody(*this, *t.block, run);
    } catch (const OraError& e) {
        // An anonymous block is one statement: its unhandled failure undoes all it did.
        if (run.savepoint && inTransaction())
            sqlite3_exec(db, "ROLLBACK TO norva_block; RELEASE norva_block", nullptr, nullptr,
                         nullptr);
        // The savepoint is rolled back only if the transaction is still open, since a COMMIT or
        // ROLLBACK inside the block may have ended it. Drawn sequence values are then written
        // again, and autocommit commits whatever the block left before the error is rethrown.
        reapplySequences();
        explicitTransaction = wasExplicit && inTransaction();
        if (autoCommit && !explicitTransaction && inTransaction())
            commitTransaction();
        throw OraError(e.code(), e.text() + "\nORA-06512: at line " + std::to_string(run.line));
    }
    // On success, releasing the savepoint folds the block's work into the surrounding transaction.
    if (run.savepoint && inTransaction())
        exec(db, "RELEASE norva_block");
    explicitTransaction = wasExplicit && inTransaction();
    finishAutoCommit();
    Result result;
    result.kind = StatementKind::Block;
    return result;
}

// ------------------------------------------------------------------- DDL

Result Session::Impl::runDdl(const Translation& t) {
    // Oracle commits before and after every DDL statement.
    commitTransaction();
    // Any open transaction, even an explicit one, is committed first. All actions of the statement
    // then run in one transaction, so they apply together or not at all.
    exec(db, "BEGIN IMMEDIATE");
    try {
        for (const auto& a : t.ddl) {
            using K = DdlAction::Kind;
            // Existence is checked in sqlite_schema under the physical name schema$name, e.g.
            // schema HR and name EMP give "HR$EMP".
            auto objectExists = [&](const char* type, const std::string& name) {
                Stmt st(db, "SELECT 1 FROM sqlite_schema WHERE type = ?1 AND name = ?2");
                st.bind(1, Value::fromText(type));
                st.bind(2, Value::fromText(name));
                return st.step();
            };
            std::string physical = a.schema + "$" + a.name;
            switch (a.kind) {
            case K::CreateTable:
            case K::CreateIndex:
                // Tables and indexes share one namespace: a new index may not take a table's name,
                // and a new table may not take an index's.
                if (objectExists("table", physical) || objectExists("index", physical))
                    throw OraError(955, "name is already used by an existing object");
                break;
            case K::DropTable:
                if (!objectExists("table", physical))
                    throw OraError(942, "table or view does not exist");
                break;
            case K::DropIndex:
                if (!objectExists("index", physical))
                    throw OraError(1418, "specified index does not exist");
                break;
            default:
                break;
            }
            // The action's translated SQLite statements run after the existence checks and before
            // the dictionary rows are written.
            for (const auto& sql : a.sqlite)
                exec(db, sql);
            switch (a.kind) {
            case K::CreateTable:
                for (const auto& c : a.constraints) {
                    using CK = ConstraintInfo::Kind;
                    // Primary keys and unique constraints are both stored as U, foreign keys as R
                    // and everything else as C; the columns are joined with commas, e.g. "A,B".
                    std::string kind = c.kind == CK::PrimaryKey || c.kind == CK::Unique ? "U"
                                       : c.kind == CK::ForeignKey                       ? "R"
                                                                                        : "C";
                    std::string columns;
                    for (const auto& col : c.columns)
                        columns += (columns.empty() ? "" : ",") + col;
                    Stmt st(db, "INSERT INTO \"ORA$CONSTRAINTS\" VALUES (?1, ?2, ?3, ?4, ?5)");
                    st.bind(1, Value::fromText(a.schema));
                    st.bind(2, Value::fromText(a.name));
                    st.bind(3, Value::fromText(c.name));
                    st.bind(4, Value::fromText(kind));
                    st.bind(5, Value::fromText(columns));
                    st.step();
                }
                break;
            case K::CreateIndex:
                if (a.uniqueIndex) {
                    std::string columns;
                    // For a unique index the columns are read back from SQLite's index info in key
                    // order, so they come from the created index itself.
                    Stmt info(db, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
                    info.bind(1, Value::fromText(physical));
                    while (info.step())
                        columns += (columns.empty() ? "" : ",") + info.column(0).bytes;
                    Stmt st(db, "INSERT INTO \"ORA$CONSTRAINTS\" VALUES (?1, ?2, ?3, 'U', ?4)");
                    // a.table may be a physical name: only the part after the first $ is stored,
                    // e.g. "HR$EMP" becomes "EMP".
                    auto dollar = a.table.find('$');
                    st.bind(1, Value::fromText(a.schema));
                    st.bind(2, Value::fromText(dollar == std::string::npos
                                                   ? a.table
                                                   : a.table.substr(dollar + 1)));
                    st.bind(3, Value::fromText(a.name));
                    st.bind(4, Value::fromText(columns));
                    st.step();
                }
                break;
            case K::DropTable: {
                // Dropping a table also deletes its constraint rows, matched by schema and logical
                // name.
                Stmt st(db, "DELETE FROM \"ORA$CONSTRAINTS\" WHERE \"SCHEMA_NAME\" = ?1 AND "
                            "\"TABLE_NAME\" = ?2");
                st.bind(1, Value::fromText(a.schema));
                st.bind(2, Value::fromText(a.name));
                st.step();
                break;
            }
            case K::CreateSequence: {
                Stmt st(db, "INSERT INTO \"ORA$SEQUENCES\" (\"NAME\", \"START_WITH\", "
                            "\"INCREMENT_BY\", \"MIN_VALUE\", \"MAX_VALUE\", \"CYCLE\") VALUES "
                            "(?1, ?2, ?3, ?4, ?5, ?6)");
                // Keyed as "SCHEMA.NAME", the same form nextval and currvalOf look up.
                st.bind(1, Value::fromText(a.schema + "." + a.name));
                st.bind(2, Value::fromReal(a.start));
                st.bind(3, Value::fromReal(a.increment));
                st.bind(4, a.minValue ? Value::fromReal(*a.minValue) : Value::null());
                st.bind(5, a.maxValue ? Value::fromReal(*a.maxValue) : Value::null());
                st.bind(6, Value::fromInt(a.cycle ? 1 : 0));
                // Any failure of this insert is reported as 955, a name already in use.
                try {
                    st.step();
                } catch (const OraError&) {
                    throw OraError(955, "name is already used by an existing object");
                }
                break;
            }
            case K::DropSequence: {
                Stmt st(db, "DELETE FROM \"ORA$SEQUENCES\" WHERE \"NAME\" = ?1");
                st.bind(1, Value::fromText(a.schema + "." + a.name));
                st.step();
                // No deleted row means there was no such sequence.
                if (sqlite3_changes(db) == 0)
                    throw OraError(2289, "sequence does not exist");
                break;
            }
            case K::Comment: {
                Stmt st(db, "INSERT OR REPLACE INTO \"ORA$COMMENTS\" VALUES (?1, ?2, ?3, ?4)");
                auto dollar = a.table.find('$');
                st.bind(1, Value::fromText(a.schema));
                st.bind(2, Value::fromText(a.table.empty() ? a.name
                                           : dollar == std::string::npos
                                               ? a.table
                                               : a.table.substr(dollar + 1)));
                // An empty column name is stored as "-".
                st.bind(3, Value::fromText(a.column.empty() ? "-" : a.column));
                st.bind(4, Value::fromText(a.comment));
                st.step();
                break;
            }
            default:
                break;
            }
        }
        exec(db, "COMMIT");
    } catch (...) {
        // On any failure the whole DDL is rolled back, ignoring the ROLLBACK's own result. The
        // caches are dropped on this path as well as after success.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        invalidateCaches();
        throw;
    }
    // Translations and prepared SQL made before the DDL may refer to objects it changed.
    invalidateCaches();
    Result result;
    result.kind = StatementKind::Ddl;
    return result;
}

// ------------------------------------------------- roles and stored code

namespace {

// Declared ahead for intercept; it is defined below with passwordMatches.
std::string saltedHash(const std::string& salt, const std::string& password);

} // namespace

// Handles role commands and stored-code declarations without translation, returning true when the
// text was consumed; the result kind is then Ddl. A role exists while setting "ROLE?name" is
// non-empty, and "ROLE:name" holds its salted hash, or nothing when the role has no password.
bool Session::Impl::intercept(std::string_view text, Result& result) {
    runtime::Words w(text);
    result.kind = StatementKind::Ddl;
    if (w.is(0, "CREATE")) {
        size_t i = 1;
        // OR REPLACE shifts the next keyword from position 1 to 3.
        if (w.is(1, "OR") && w.is(2, "REPLACE"))
            i = 3;
        if (w.is(i, "ROLE")) {
            std::string role = w.name(i + 1);
            // A role that already exists, or has a password entry, cannot be created again, even
            // with OR REPLACE.
            if (!setting("ROLE:" + role).empty() || !setting("ROLE?" + role).empty())
                throw OraError(1921,
                               "role name '" + role + "' conflicts with another user or role name");
            setSetting("ROLE?" + role, "1");
            // The password is the raw word after BY, hashed with a fresh random salt each time it
            // is set.
            if (w.is(i + 2, "IDENTIFIED") && w.is(i + 3, "BY"))
                setSetting("ROLE:" + role, saltedHash(runtime::randomSalt(), w.raw(i + 4)));
            return true;
        }
        if (w.is(i, "PACKAGE") || w.is(i, "FUNCTION") || w.is(i, "PROCEDURE")) {
            // For PACKAGE BODY the name follows BODY, e.g. "CREATE PACKAGE BODY X.Y" reads the
            // name at i + 2.
            size_t n = w.is(i, "PACKAGE") && w.is(i + 1, "BODY") ? i + 2 : i + 1;
            std::string object = w.dotted(n);
            // Declarations are accepted only for names the built-ins provide; the body text is
            // neither stored nor run.
            if (!Builtins::provides(object))
                throw OraError(3001, "unimplemented feature: stored PL/SQL (" + object +
                                         " is not one of the server's built-in packages)");
            return true; // the server provides it natively
        }
    }
    if (w.is(0, "ALTER") && w.is(1, "ROLE")) {
        std::string role = w.name(2);
        if (setting("ROLE?" + role).empty())
            throw OraError(1919, "role '" + role + "' does not exist");
        // Only IDENTIFIED BY, which sets a new salted hash, and NOT IDENTIFIED, which clears the
        // password, are accepted; anything else is 922.
        if (w.is(3, "IDENTIFIED") && w.is(4, "BY"))
            setSetting("ROLE:" + role, saltedHash(runtime::randomSalt(), w.raw(5)));
        else if (w.is(3, "NOT") && w.is(4, "IDENTIFIED"))
            setSetting("ROLE:" + role, "");
        else
            throw OraError(922, "missing or invalid option");
        return true;
    }
    if (w.is(0, "DROP") && w.is(1, "ROLE")) {
        std::string role = w.name(2);
        if (setting("ROLE?" + role).empty())
            throw OraError(1919, "role '" + role + "' does not exist");
        // Clearing both entries makes later checks see no role, so the same name can be created
        // again.
        setSetting("ROLE?" + role, "");
        setSetting("ROLE:" + role, "");
        return true;
    }
    return false;
}

namespace {

// Stored as "salt$hash", so passwordMatches can recover the salt as the text before the first $.
std::string saltedHash(const std::string& salt, const std::string& password) {
    return salt + "$" + runtime::passwordHash(salt, password);
}

// A stored value with no $ never matches any password.
bool passwordMatches(const std::string& stored, const std::string& password) {
    auto dollar = stored.find('$');
    if (dollar == std::string::npos)
        return false;
    std::string salt = stored.substr(0, dollar);
    return stored.substr(dollar + 1) == runtime::passwordHash(salt, password);
}

} // namespace

// --------------------------------------------------------------- Session

namespace {

// Guards liveSessions in the constructor, the destructor and fromHandle.
std::mutex liveMutex;
// Never destroyed: sessions held by static objects end after every other static.
std::set<const void*>& liveSessions() {
    static auto* sessions = new std::set<const void*>;
    return *sessions;
}

} // namespace

// The pointer is returned only while it names a registered session; a handle to a destroyed
// session yields null.
Session* Session::fromHandle(void* handle) {
    std::lock_guard lock(liveMutex);
    return liveSessions().count(handle) ? static_cast<Session*>(handle) : nullptr;
}

// The user is uppercased before open, so the schema lookup there sees the uppercase name.
Session::Session(std::shared_ptr<Database> db, std::string user) : d(std::make_unique<Impl>()) {
    d->database = std::move(db);
    for (auto& c : user)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    d->user = user;
    d->open();
    std::lock_guard lock(liveMutex);
    // Registered only after open succeeds, so a constructor that throws leaves nothing in the set.
    liveSessions().insert(this);
}

// The Impl in d is destroyed after this body runs, so the session is unregistered before its
// connections close.
Session::~Session() {
    std::lock_guard lock(liveMutex);
    liveSessions().erase(this);
}

// Runs one statement. The flag check drops an explicit transaction that a block's COMMIT ended.
// Failed DML under autocommit, outside an explicit transaction, rolls the whole transaction back.
// The result carries the statement's kind.
Result Session::execute(std::string_view text, const Binds& binds) {
    if (d->explicitTransaction && !d->inTransaction())
        d->explicitTransaction = false; // a COMMIT inside a block ended it
    Result result;
    if (d->intercept(text, result))
        return result;
    auto t = d->translation(text);
    switch (t->kind) {
    case StatementKind::Select:
        // Queries are neither wrapped in a transaction nor followed by an autocommit.
        return d->run(*t, binds);
    case StatementKind::Insert:
    case StatementKind::Update:
    case StatementKind::Delete:
        try {
            result = d->run(*t, binds);
        } catch (const OraError&) {
            // The failed statement is undone; autocommit leaves nothing half done.
            if (d->autoCommit && !d->explicitTransaction)
                d->rollbackTransaction();
            throw;
        }
        d->finishAutoCommit();
        return result;
    case StatementKind::Ddl:
        return d->runDdl(*t);
    case StatementKind::Block:
        return d->runBlock(*t, binds);
    case StatementKind::Commit:
        d->commitTransaction();
        break;
    case StatementKind::Rollback:
        d->rollbackTransaction();
        break;
    case StatementKind::Savepoint:
        // A savepoint first opens a transaction if none is open; the name is quoted as an
        // identifier.
        d->ensureTransaction();
        exec(d->db, "SAVEPOINT " + translator::SqlText::quoteIdent(t->savepoint));
        break;
    case StatementKind::RollbackToSavepoint:
        // Rolling back to a savepoint with no open transaction, or to a name SQLite rejects, gives
        // 1086. Afterwards drawn sequence values are written again.
        if (!d->inTransaction())
            throw OraError(1086, "savepoint '" + t->savepoint +
                                     "' never established in this session or is invalid");
        try {
            exec(d->db, "ROLLBACK TO " + translator::SqlText::quoteIdent(t->savepoint));
        } catch (const OraError&) {
            throw OraError(1086, "savepoint '" + t->savepoint +
                                     "' never established in this session or is invalid");
        }
        d->reapplySequences();
        break;
    // SET ROLE needs an existing role. A stored password must match, while a role without one
    // accepts any password, and success only sets roleEnabled.
    case StatementKind::SetRole: {
        if (d->setting("ROLE?" + t->role).empty())
            throw OraError(1924, "role '" + t->role + "' not granted or does not exist");
        std::string stored = d->setting("ROLE:" + t->role);
        if (!stored.empty() && !passwordMatches(stored, t->rolePassword))
            throw OraError(1979, "missing or invalid password for role '" + t->role + "'");
        d->roleEnabled = true;
        break;
    }
    }
    // Commit, rollback, savepoint and SET ROLE fall through to an empty result that carries only
    // the statement's kind.
    result.kind = t->kind;
    return result;
}

// A stale explicit flag left by a block's COMMIT is dropped first. The transaction is then opened
// and marked explicit, so autocommit leaves it open until commit or rollback.
void Session::begin() {
    if (d->explicitTransaction && !d->inTransaction())
        d->explicitTransaction = false;
    d->ensureTransaction();
    d->explicitTransaction = true;
}

void Session::commit() {
    d->commitTransaction();
}
void Session::rollback() {
    d->rollbackTransaction();
}
bool Session::inTransaction() const {
    return d->inTransaction();
}
void Session::setAutoCommit(bool on) {
    d->autoCommit = on;
}
bool Session::autoCommit() const {
    return d->autoCommit;
}
const std::string& Session::user() const {
    return d->user;
}
size_t Session::translationsMade() const {
    return d->translationsMade;
}
std::shared_ptr<Database> Session::database() const {
    return d->database;
}

// Statements run in order with no binds, and the first error stops the script. The final commit
// covers anything left open, e.g. with autocommit off.
void Session::runScript(std::string_view scriptText) {
    for (const auto& statement : splitScript(scriptText))
        execute(statement);
    d->commitTransaction();
}

} // namespace norva::server
