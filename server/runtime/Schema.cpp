/*
 * Opens and prepares SQLite connections for the server. openConnection applies the settings every
 * connection relies on, ensureDictionary adds the server's own ORA$ tables once per file, and
 * prepareFile runs both on a file with WAL mode before use. Each closes the connection it opened
 * when a later step throws.
 */
#include "server/runtime/Schema.h"

#include "server/OraError.h"
#include "server/runtime/Sqlite.h"

namespace norva::server::runtime {

sqlite3* openConnection(const std::string& path, const DatabaseOptions& options) {
    sqlite3* db = nullptr;
    // An empty path opens a private in-memory database.
    std::string file = path.empty() ? ":memory:" : path;
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A handle can exist even when opening fails, so its message is read and the handle closed
        // before ORA-12154 is thrown.
        std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw OraError(12154, "TNS:could not resolve the connect identifier specified (" + file +
                                  ": " + msg + ")");
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, options.busyTimeoutMs);
    // With double-quoted string literals turned off, a quoted word is always an identifier, never
    // a string.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    try {
        exec(db, "PRAGMA foreign_keys = ON; PRAGMA case_sensitive_like = ON; "
                 "PRAGMA synchronous = FULL");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    return db;
}

void ensureDictionary(sqlite3* db) {
    // ORA$COMMENTS is created last, in the same transaction as the others, so finding it means the
    // whole dictionary is there.
    Stmt probe(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'ORA$COMMENTS'");
    probe.step();
    if (probe.column(0).integer > 0)
        return;
    // BEGIN IMMEDIATE takes the write lock up front, and IF NOT EXISTS covers another connection
    // that created the tables after the probe ran.
    exec(db,
         "BEGIN IMMEDIATE;"
         "CREATE TABLE IF NOT EXISTS \"ORA$SETTINGS\" (\"NAME\" TEXT PRIMARY KEY, \"VALUE\" TEXT);"
         "CREATE TABLE IF NOT EXISTS \"ORA$SEQUENCES\" (\"NAME\" TEXT PRIMARY KEY, "
         "\"LAST_VALUE\" REAL, \"START_WITH\" REAL NOT NULL, \"INCREMENT_BY\" REAL NOT NULL, "
         "\"MIN_VALUE\" REAL, \"MAX_VALUE\" REAL, \"CYCLE\" INTEGER NOT NULL DEFAULT 0);"
         "CREATE TABLE IF NOT EXISTS \"ORA$CONSTRAINTS\" (\"SCHEMA_NAME\" TEXT, \"TABLE_NAME\" "
         "TEXT, \"CONSTRAINT_NAME\" TEXT, \"KIND\" TEXT, \"COLUMNS\" TEXT);"
         "CREATE TABLE IF NOT EXISTS \"ORA$COMMENTS\" (\"SCHEMA_NAME\" TEXT, \"OBJECT_NAME\" "
         "TEXT, \"COLUMN_NAME\" TEXT, \"TEXT\" TEXT, PRIMARY KEY (\"SCHEMA_NAME\", "
         "\"OBJECT_NAME\", \"COLUMN_NAME\"));"
         "COMMIT");
}

void prepareFile(const std::string& path, const DatabaseOptions& options) {
    sqlite3* db = openConnection(path, options);
    try {
        exec(db, "PRAGMA journal_mode = WAL");
        ensureDictionary(db);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

} // namespace norva::server::runtime
