#pragma once

// A minimal Connection over a raw in-memory SQLite database, speaking SQLite's own SQL.
// It lets the dataset logic be tested without the Oracle-dialect server.

#include "db/Connection.h"

#include <string>
#include <vector>

struct sqlite3;

class SqliteTestConnection : public norva::db::Connection {
public:
    SqliteTestConnection();
    ~SqliteTestConnection() override;

    norva::db::QueryResult execute(const std::string& sql,
                                   const std::vector<norva::db::NamedValue>& params) override;
    void startTransaction() override { execute("BEGIN", {}); }
    void commit() override { execute("COMMIT", {}); }
    void rollback() override { execute("ROLLBACK", {}); }
    bool inTransaction() override;

    std::vector<std::string> executed; // every statement text, in order

private:
    sqlite3* db_ = nullptr;
};
