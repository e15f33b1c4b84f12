#pragma once

#include "server/Translation.h"
#include "server/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norva::server {

class Database;

struct Bind {
    std::string name; // without the colon; matched without regard to case; "1" for :1
    Value value;
};
using Binds = std::vector<Bind>;

struct Result {
    std::vector<ResultColumn> columns; // for queries: name and type (Number, Text, Date, Blob)
    std::vector<std::vector<Value>> rows;
    long long rowsAffected = 0; // DML
    StatementKind kind = StatementKind::Select;
    bool isQuery() const { return kind == StatementKind::Select; }
};

// One database session: a connection that sees all five schemas, with its own
// package state (current company, permission flags) and user. Oracle semantics:
// DML opens a transaction that lasts until COMMIT or ROLLBACK; with autoCommit on,
// a statement run outside begin()/commit() commits by itself.
class Session {
public:
    explicit Session(std::shared_ptr<Database> db, std::string user = "NORVA");
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Run one statement (SQL, DDL or an anonymous block) and return everything it produced.
    // Throws OraError.
    Result execute(std::string_view text, const Binds& binds = {});

    void begin(); // explicit transaction (writes wait for other writers here)
    void commit();
    void rollback();
    bool inTransaction() const;

    void setAutoCommit(bool on);
    bool autoCommit() const;

    const std::string& user() const;
    // How many statement texts this session has translated (each text once; then cached).
    size_t translationsMade() const;
    std::shared_ptr<Database> database() const;

    // The session as the opaque handle a host passes to a plug-in, and back. fromHandle gives
    // nullptr for anything that is not a live session of this process.
    void* handle() { return this; }
    static Session* fromHandle(void* handle);

    // Create every schema object of the module (the Oracle-dialect schema.sql) and,
    // optionally, the demo data. Used by norva-sql --init/--demo and by tests.
    void runScript(std::string_view scriptText);

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// Split a script into statements: SQL ends at ';' outside quotes and comments,
// PL/SQL blocks (BEGIN/DECLARE, CREATE ... PACKAGE/PROCEDURE/FUNCTION) end at a line holding
// only '/'. Comment-only pieces are dropped.
std::vector<std::string> splitScript(std::string_view script);

} // namespace norva::server
