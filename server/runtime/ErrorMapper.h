#pragma once

#include "server/OraError.h"
#include "server/Translation.h"

#include <sqlite3.h>

namespace norva::server::runtime {

// What the statement that failed was doing, so a constraint error can name what Oracle names.
struct ErrorContext {
    StatementKind kind = StatementKind::Select;
    std::string targetSchema;
    std::string targetTable;
};

// Turns the connection's last SQLite error into the error Oracle would have raised.
// Messages produced by our own SQL functions already start with "ORA-" and pass through.
OraError mapSqliteError(sqlite3* db, int rc, const ErrorContext* context = nullptr);

// Splits "ORA-nnnnn: text" into its parts; code 0 when the text does not start that way.
OraError parseOraMessage(const std::string& message);

} // namespace norva::server::runtime
