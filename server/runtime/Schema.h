#pragma once

#include "server/Database.h"

#include <sqlite3.h>
#include <string>

namespace norva::server::runtime {

// Opens a connection configured the way every server connection is: extended error codes,
// busy timeout, no double-quoted string literals, case-sensitive LIKE, foreign keys.
sqlite3* openConnection(const std::string& path, const DatabaseOptions& options);

// Creates the server's own dictionary tables (sequences, settings, constraint names,
// comments) when they are missing.
void ensureDictionary(sqlite3* db);

// Puts a database file in WAL mode (a commit across schemas is atomic and durable, readers go
// on while a writer commits) and creates the dictionary.
void prepareFile(const std::string& path, const DatabaseOptions& options);

} // namespace norva::server::runtime
