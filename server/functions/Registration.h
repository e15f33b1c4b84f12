#pragma once

// Internal: each group of SQL functions registers itself; registerSqlFunctions calls them all.

#include <sqlite3.h>

namespace norva::server::registration {

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);

// Registers name/nArg (-1: any count). Pure functions are deterministic and innocuous, so
// SQLite may fold them and use them in indexes, views and triggers.
void define(sqlite3* db, const char* name, int nArg, Function f, bool deterministic = true);

void registerTextFunctions(sqlite3* db);
void registerNumberFunctions(sqlite3* db);
void registerDateFunctions(sqlite3* db);

} // namespace norva::server::registration
