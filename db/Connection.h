#pragma once

#include "db/FieldType.h"
#include "db/Variant.h"

#include <string>
#include <vector>

namespace norva::db {

// A bound parameter: name without the colon, matched by the server without regard to case.
struct NamedValue {
    std::string name;
    Variant value;
    FieldType type = FieldType::Unknown;
};

struct ColumnInfo {
    std::string name;
    FieldType type = FieldType::Unknown;
    int size = 0; // text width when known
};

struct QueryResult {
    std::vector<ColumnInfo> columns;
    std::vector<std::vector<Variant>> rows;
    long long rowsAffected = 0;
    bool isQuery = false;
};

// One database session behind the data-access layer. Failures are thrown as DatabaseError
// carrying the server's text. A statement run while no transaction is active commits by
// itself (autocommit), as the module's sessions are configured.
class Connection {
public:
    virtual ~Connection() = default;

    virtual QueryResult execute(const std::string& sql, const std::vector<NamedValue>& params) = 0;
    virtual void startTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Asked of the session every time: a COMMIT inside a PL/SQL block may have ended it.
    virtual bool inTransaction() = 0;
};

} // namespace norva::db
