/*
 * Each SqlEval owns one in-memory SQLite database with the server's SQL functions registered on
 * it. A call wraps an expression in SELECT, steps it once and renders the first column of the
 * first row, or the error, as one string that carries both type and value.
 */
#include "SqlEval.h"

#include "server/SqlFunctions.h"

#include <sqlite3.h>

#include <charconv>
#include <stdexcept>

SqlEval::SqlEval() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK)
        throw std::runtime_error("cannot open an in-memory database");
    norva::server::registerSqlFunctions(db_);
}

SqlEval::~SqlEval() {
    sqlite3_close(db_);
}

std::string SqlEval::operator()(const std::string& expression) {
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "SELECT " + expression;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return std::string("prepare failed: ") + sqlite3_errmsg(db_);
    std::string out;
    if (sqlite3_step(stmt) != SQLITE_ROW) {
        const std::string message = sqlite3_errmsg(db_);
        // An Oracle error is cut to its code: "ORA-" plus five digits is nine characters, so a
        // message beginning "ORA-01476" yields "ORA-01476"; other messages keep their text behind
        // "error: ".
        out = message.rfind("ORA-", 0) == 0 ? message.substr(0, 9) : "error: " + message;
    } else {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_NULL:
            out = "NULL";
            break;
        case SQLITE_INTEGER:
            out = std::to_string(sqlite3_column_int64(stmt, 0));
            break;
        case SQLITE_FLOAT: {
            char buf[64];
            auto res = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(stmt, 0));
            out.assign(buf, res.ptr);
            // to_chars writes the shortest round-trip form, so 2.0 comes out as "2"; appending
            // ".0" keeps it apart from the integer 2, while "2.5" or "1e+20" already read as
            // reals.
            if (out.find_first_of(".e") == std::string::npos)
                out += ".0";
            break;
        }
        case SQLITE_TEXT:
            out = "'" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) +
                  "'";
            break;
        default: {
            static constexpr char kHex[] = "0123456789ABCDEF";
            const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, 0));
            out = "x'";
            for (int i = 0; i < sqlite3_column_bytes(stmt, 0); ++i) {
                // Each byte becomes two uppercase hex digits, high nibble first: the byte 10 gives
                // "0A".
                out.push_back(kHex[p[i] >> 4]);
                out.push_back(kHex[p[i] & 15]);
            }
            out += "'";
        }
        }
    }
    sqlite3_finalize(stmt);
    return out;
}
