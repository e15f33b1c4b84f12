#include "server/Database.h"

#include "server/OraError.h"
#include "server/runtime/Schema.h"

namespace norva::server {

std::shared_ptr<Database> Database::open(const std::string& path, DatabaseOptions options) {
    std::shared_ptr<Database> db(new Database(path, options));
    if (!db->inMemory())
        runtime::prepareFile(path, options); // WAL and the server's dictionary tables
    return db;
}

} // namespace norva::server
