/*
 * Wraps the SQLite calls the runtime makes so that each failure surfaces as an OraError mapped
 * from the connection's last error. It converts between Value and SQLite storage in both
 * directions under one rule: empty text or an empty blob is NULL.
 */
#include "server/runtime/Sqlite.h"

#include "server/OraError.h"
#include "server/SqlFunctions.h"
#include "server/runtime/ErrorMapper.h"

namespace norva::server::runtime {

Stmt::Stmt(sqlite3* db, std::string_view sql) : db_(db) {
    // When prepare fails the constructor throws, so the destructor never runs for that object.
    int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        throw mapSqliteError(db, rc);
}

Stmt::~Stmt() {
    sqlite3_finalize(stmt_);
}

void Stmt::bind(int index, const Value& value) {
    int rc = bindValue(stmt_, index, value);
    if (rc != SQLITE_OK)
        throw mapSqliteError(db_, rc);
}

bool Stmt::step() {
    // ROW and DONE are the only results that are not errors; busy, constraint and every other code
    // is thrown through mapSqliteError.
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw mapSqliteError(db_, rc);
}

Value Stmt::column(int index) const {
    return columnValue(stmt_, index);
}

void exec(sqlite3* db, std::string_view sql) {
    char* err = nullptr;
    std::string text(sql);
    // sqlite3_exec's own message is freed unused, because mapSqliteError reads the error from the
    // connection instead.
    int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        throw mapSqliteError(db, rc);
}

int bindValue(sqlite3_stmt* stmt, int index, const Value& value) {
    switch (value.kind) {
    case Value::Kind::Null:
        return sqlite3_bind_null(stmt, index);
    case Value::Kind::Integer:
        return sqlite3_bind_int64(stmt, index, value.integer);
    case Value::Kind::Real:
        return sqlite3_bind_double(stmt, index, value.real);
    case Value::Kind::Date:
        // Dates are bound as doubles after roundToSecond, so no fraction of a second is stored.
        return sqlite3_bind_double(stmt, index, roundToSecond(value.real));
    case Value::Kind::Text:
        if (value.bytes.empty())
            return sqlite3_bind_null(stmt, index);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the Value may be destroyed as soon as
        // binding returns.
        return sqlite3_bind_text(stmt, index, value.bytes.data(),
                                 static_cast<int>(value.bytes.size()), SQLITE_TRANSIENT);
    case Value::Kind::Blob:
        if (value.bytes.empty())
            return sqlite3_bind_null(stmt, index);
        return sqlite3_bind_blob(stmt, index, value.bytes.data(),
                                 static_cast<int>(value.bytes.size()), SQLITE_TRANSIENT);
    }
    // Reached only for a kind outside the cases above.
    return SQLITE_MISUSE;
}

Value columnValue(sqlite3_stmt* stmt, int index) {
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER:
        return Value::fromInt(sqlite3_column_int64(stmt, index));
    case SQLITE_FLOAT:
        return Value::fromReal(sqlite3_column_double(stmt, index));
    case SQLITE_TEXT: {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
        // The length comes from sqlite3_column_bytes, so text holding NUL bytes is kept whole.
        std::string s(p, static_cast<size_t>(sqlite3_column_bytes(stmt, index)));
        return s.empty() ? Value::null() : Value::fromText(std::move(s));
    }
    case SQLITE_BLOB: {
        auto p = static_cast<const char*>(sqlite3_column_blob(stmt, index));
        // sqlite3_column_blob gives a null pointer for a zero-length blob, hence the empty
        // fallback before the value becomes NULL.
        std::string s(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt, index)));
        return s.empty() ? Value::null() : Value::fromBlob(std::move(s));
    }
    default:
        return Value::null();
    }
}


} // namespace norva::server::runtime
