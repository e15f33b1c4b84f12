#pragma once

#include "db/Connection.h"
#include "db/StringList.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace norva::db {

class Query;

// A named database through which queries run. It either opens its own connection from its
// parameter list on first use (then runs afterConnect), or adopts a connection handed over
// as a handle, which it never closes.
//
// Sessions opened here run with autocommit on: a statement executed while no transaction is
// active commits by itself; startTransaction() ... commit()/rollback() groups statements.
class Database {
public:
    using ConnectionFactory = std::function<std::unique_ptr<Connection>(const Database&)>;

    explicit Database(std::string name = "Data_Base");
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The database of that name, matched without regard to case; nullptr when none.
    static Database* find(const std::string& name);

    // "NAME=value" lines; the default factory reads "SERVER NAME" (the database file) and
    // "USER NAME".
    StringList& params() { return params_; }
    const StringList& params() const { return params_; }

    // Replaces how an own connection is opened (the module installs its own).
    void setConnectionFactory(ConnectionFactory factory) { factory_ = std::move(factory); }
    static std::unique_ptr<Connection> defaultFactory(const Database& database);

    // Runs after an own connection is opened (never after adopting a handle). If it throws,
    // the connection stays open and the error reaches whoever opened it.
    std::function<void(Database&)> afterConnect;

    void open();
    void close(); // closes every query on it; an adopted connection is dropped, not closed
    bool connected() const { return connection_ != nullptr; }

    // Adopts the host's connection (a live EmbeddedConnection handle); nullptr drops it.
    void setHandle(void* handle);
    void* handle() const;
    bool adopted() const { return connected() && !owned_; }

    // The connection in use, opened on demand.
    Connection& connection();

    void closeDataSets();
    const std::vector<Query*>& dataSets() const { return dataSets_; }

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction();

    QueryResult execute(const std::string& sql, const std::vector<NamedValue>& params);

private:
    friend class Query;
    void registerDataSet(Query* query);
    void unregisterDataSet(Query* query);

    std::string name_;
    StringList params_;
    ConnectionFactory factory_;
    std::unique_ptr<Connection> owned_;
    std::unique_ptr<Connection> adoptedWrapper_; // borrows the host's session, never closes it
    Connection* connection_ = nullptr;
    void* handle_ = nullptr;
    std::vector<Query*> dataSets_;
};

} // namespace norva::db
