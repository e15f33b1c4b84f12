/*
 * Implements a test Connection over a private in-memory SQLite database that the constructor opens
 * and the destructor closes, with transactions sent as BEGIN, COMMIT and ROLLBACK through execute.
 * execute records the statement text, prepares it, binds the given named values to SQLite's own
 * named parameters, then takes each column's type from its declared type and reads every row into
 * Variants. A failing prepare or step throws DatabaseError with SQLite's message.
 */
#include "SqliteTestConnection.h"

#include "db/DatabaseError.h"

#include <sqlite3.h>
#include <strings.h>

using norva::db::ColumnInfo;
using norva::db::DatabaseError;
using norva::db::FieldType;
using norva::db::NamedValue;
using norva::db::QueryResult;
using norva::db::Variant;

SqliteTestConnection::SqliteTestConnection() {
    // ":memory:" gives each instance its own empty database, so no two connections share tables.
    sqlite3_open(":memory:", &db_);
}

SqliteTestConnection::~SqliteTestConnection() {
    sqlite3_close(db_);
}

bool SqliteTestConnection::inTransaction() {
    // SQLite is in autocommit mode outside an explicit transaction, so this is true from a BEGIN
    // until the COMMIT or ROLLBACK that ends it.
    return !sqlite3_get_autocommit(db_);
}

QueryResult SqliteTestConnection::execute(const std::string& sql,
                                          const std::vector<NamedValue>& params) {
    // The text is recorded before preparing, so a statement that fails to prepare still appears in
    // executed.
    executed.push_back(sql);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw DatabaseError(sqlite3_errmsg(db_));
    // SQLite knows :NAME itself; match the names without regard to case.
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
        // The name includes its prefix, such as ':' in ":ID", so name + 1 is compared; ":ID" then
        // matches a value named "id". Unnamed parameters give null and stay unbound.
        const char* name = sqlite3_bind_parameter_name(st, i);
        for (const auto& p : params) {
            if (!name || strcasecmp(name + 1, p.name.c_str()) != 0)
                continue;
            const Variant& v = p.value;
            switch (v.kind()) {
            // A null value leaves the slot unbound, which SQLite reads as NULL.
            case Variant::Kind::Null:
                break;
            case Variant::Kind::Int:
            case Variant::Kind::Bool:
                sqlite3_bind_int64(st, i, v.toInt());
                break;
            case Variant::Kind::Float:
            case Variant::Kind::DateTime:
                // A date-time is bound as its day-count double, the same way as a float.
                sqlite3_bind_double(st, i, v.toDouble());
                break;
            case Variant::Kind::String:
            case Variant::Kind::Blob:
                // Strings and blobs are both bound as text, copied by SQLITE_TRANSIENT; an empty
                // one is skipped and so reaches SQLite as NULL, not ''.
                if (!v.bytes().empty())
                    sqlite3_bind_text(st, i, v.bytes().c_str(), static_cast<int>(v.bytes().size()),
                                      SQLITE_TRANSIENT);
                break;
            }
        }
    }
    QueryResult r;
    // Any statement with result columns counts as a query, even when it returns no rows.
    r.isQuery = sqlite3_column_count(st) > 0;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const char* decl = sqlite3_column_decltype(st, c);
        std::string d = decl ? decl : "";
        // rfind(x, 0) == 0 is a case-sensitive starts-with test: "DATETIME" gives DateTime, "REAL"
        // gives Float, "BLOB" gives Blob, and INTEGER, VARCHAR or an expression with no declared
        // type all give String.
        FieldType t = d.rfind("DATE", 0) == 0   ? FieldType::DateTime
                      : d.rfind("REAL", 0) == 0 ? FieldType::Float
                      : d.rfind("BLOB", 0) == 0 ? FieldType::Blob
                                                : FieldType::String;
        r.columns.push_back(ColumnInfo{sqlite3_column_name(st, c), t, 0});
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<Variant> row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // A NULL cell becomes a default Variant whatever the column's type.
            if (sqlite3_column_type(st, c) == SQLITE_NULL) {
                row.emplace_back();
                continue;
            }
            // The type comes from the column's declaration, not from the cell's storage class.
            switch (r.columns[static_cast<size_t>(c)].type) {
            case FieldType::Float:
                row.push_back(Variant::fromFloat(sqlite3_column_double(st, c)));
                break;
            case FieldType::DateTime:
                row.push_back(Variant::fromDateTime(sqlite3_column_double(st, c)));
                break;
            case FieldType::Blob:
                row.push_back(Variant::fromBlob(
                    std::string(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                static_cast<size_t>(sqlite3_column_bytes(st, c)))));
                break;
            default:
                // Integer columns land here too and come back as text, such as "42".
                row.push_back(
                    Variant::fromString(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
                break;
            }
        }
        r.rows.push_back(std::move(row));
    }
    // The statement is finalized before the check, so it is released even when DatabaseError is
    // thrown.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw DatabaseError(sqlite3_errmsg(db_));
    // Queries report 0 rows affected; other statements report sqlite3_changes.
    r.rowsAffected = r.isQuery ? 0 : sqlite3_changes(db_);
    return r;
}
