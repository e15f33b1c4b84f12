#pragma once

#include "db/Connection.h"

#include <memory>
#include <string>

namespace norva::server {
class Session;
}

namespace norva::db {

// A Connection over a session of the embedded Oracle-dialect server. It either owns its
// session (opened on a database file for a user, with autocommit on, so a statement outside
// startTransaction()/commit() commits by itself) or wraps a session that someone else owns
// and never deletes it.
//
// Every live EmbeddedConnection is registered: the host hands its connection to the module
// as an opaque handle (handle()), and fromHandle() accepts only handles of live connections.
class EmbeddedConnection : public Connection {
public:
    EmbeddedConnection(const std::string& databasePath, const std::string& user);
    explicit EmbeddedConnection(server::Session* borrowed);
    ~EmbeddedConnection() override;
    EmbeddedConnection(const EmbeddedConnection&) = delete;
    EmbeddedConnection& operator=(const EmbeddedConnection&) = delete;

    QueryResult execute(const std::string& sql, const std::vector<NamedValue>& params) override;
    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() override;

    server::Session& session() { return *session_; }
    bool ownsSession() const { return owned_ != nullptr; }

    void* handle() { return this; }
    // The connection behind a handle; throws DatabaseError "invalid database handle" for
    // anything that is not a live connection of this layer.
    static EmbeddedConnection* fromHandle(void* handle);

private:
    std::unique_ptr<server::Session> owned_;
    server::Session* session_ = nullptr;
};

} // namespace norva::db
