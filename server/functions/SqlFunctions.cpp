/*
 * Registers every SQL function group on a connection through define, which wraps
 * sqlite3_create_function_v2 and turns a failed registration into an exception naming the
 * function.
 */
#include "server/SqlFunctions.h"

#include "server/functions/Registration.h"

#include <stdexcept>
#include <string>

namespace norva::server {

namespace registration {

void define(sqlite3* db, const char* name, int nArg, Function f, bool deterministic) {
    // Every function is UTF-8 and innocuous; deterministic ones may also be folded by SQLite.
    int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS;
    if (deterministic)
        flags |= SQLITE_DETERMINISTIC;
    const int rc =
        sqlite3_create_function_v2(db, name, nArg, flags, nullptr, f, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("cannot register SQL function ") + name + ": " +
                                 sqlite3_errstr(rc));
}

} // namespace registration

void registerSqlFunctions(sqlite3* db) {
    registration::registerTextFunctions(db);
    registration::registerNumberFunctions(db);
    registration::registerDateFunctions(db);
}

} // namespace norva::server
