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
// The handle a host passes to the module is its server session's handle (Session::handle());
// adopt() wraps it after checking that it is a live session of this process.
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

    // The session's handle, as a host passes it on.
    void* handle();
    // A connection borrowing the session behind a handle; throws DatabaseError
    // "invalid database handle" for anything that is not a live session.
    static std::unique_ptr<EmbeddedConnection> adopt(void* handle);

private:
    std::unique_ptr<server::Session> owned_;
    server::Session* session_ = nullptr;
};

} // namespace norva::db
