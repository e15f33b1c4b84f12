#pragma once

// Thin RAII helpers over the SQLite C API used by the runtime.

#include "server/Value.h"

#include <sqlite3.h>
#include <string>
#include <string_view>

namespace norva::server::runtime {

// A prepared statement that is finalized when it goes out of scope.
class Stmt {
public:
    Stmt(sqlite3* db, std::string_view sql); // throws OraError on failure
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    void bind(int index, const Value& value);
    bool step(); // true while a row is available
    Value column(int index) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs statements that return no rows; throws OraError on failure.
void exec(sqlite3* db, std::string_view sql);
// Binds one value the way the server stores it: '' is null, dates rounded to whole seconds.
int bindValue(sqlite3_stmt* stmt, int index, const Value& value);
// The value of a result column, without type coercion.
Value columnValue(sqlite3_stmt* stmt, int index);

} // namespace norva::server::runtime
