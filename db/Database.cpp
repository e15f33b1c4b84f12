/*
 * Keeps every live Database in a process-wide list under a mutex so that find() can look one up by
 * name. Each database manages its own connection: either one it builds with the factory on first
 * use, or a wrapper around an adopted host handle. Queries register here, so closing or destroying
 * the database closes them first.
 */
#include "db/Database.h"

#include "db/DatabaseError.h"
#include "db/EmbeddedConnection.h"
#include "db/Query.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace norva::db {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<Database*> all;
};

Registry& registry() {
    static Registry r;
    return r;
}

// The four-iterator std::equal also requires equal lengths. Chars are cast to unsigned char
// because toupper on a negative char is undefined. For example, "data_base" matches "Data_Base".
bool sameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

} // namespace

Database::Database(std::string name) : name_(std::move(name)), factory_(&Database::defaultFactory) {
    std::lock_guard lock(registry().mutex);
    registry().all.push_back(this);
}

Database::~Database() {
    {
        std::lock_guard lock(registry().mutex);
        std::erase(registry().all, this);
    }
    closeDataSets();
    // Queries that outlive the database are cut loose by nulling their back pointer.
    for (Query* q : std::vector<Query*>(dataSets_))
        q->database_ = nullptr;
    dataSets_.clear();
}

Database* Database::find(const std::string& name) {
    std::lock_guard lock(registry().mutex);
    for (Database* db : registry().all)
        if (sameName(db->name_, name))
            return db;
    return nullptr;
}

std::unique_ptr<Connection> Database::defaultFactory(const Database& database) {
    std::string path = database.params().value("SERVER NAME");
    if (path.empty())
        throw DatabaseError("No database given in SERVER NAME");
    std::string user = database.params().value("USER NAME");
    return std::make_unique<EmbeddedConnection>(path, user.empty() ? "NORVA" : user);
}

void Database::open() {
    if (connected())
        return;
    if (!factory_)
        throw DatabaseError("No way to open a connection to database " + name_);
    owned_ = factory_(*this);
    if (!owned_)
        throw DatabaseError("Could not open database " + name_);
    // connection_ is set before afterConnect runs. A statement afterConnect runs through
    // connection() then finds the database connected, instead of calling the factory again.
    connection_ = owned_.get();
    if (afterConnect)
        afterConnect(*this);
}

void Database::close() {
    closeDataSets();
    connection_ = nullptr;
    handle_ = nullptr;
    owned_.reset();
    adoptedWrapper_.reset();
}

void Database::setHandle(void* handle) {
    if (handle && handle == handle_)
        return;
    // The new handle is adopted before close(), so an invalid handle throws while the current
    // connection is still in place. A nullptr handle only closes.
    std::unique_ptr<Connection> adopted = handle ? EmbeddedConnection::adopt(handle) : nullptr;
    close();
    if (adopted) {
        adoptedWrapper_ = std::move(adopted);
        connection_ = adoptedWrapper_.get();
        handle_ = handle;
    }
}

void* Database::handle() const {
    if (handle_)
        return handle_;
    // Only an own EmbeddedConnection exposes a handle; any other Connection type from a custom
    // factory gives nullptr.
    if (auto* own = dynamic_cast<EmbeddedConnection*>(owned_.get()))
        return own->handle();
    return nullptr;
}

Connection& Database::connection() {
    open();
    return *connection_;
}

void Database::closeDataSets() {
    for (Query* q : std::vector<Query*>(dataSets_))
        q->close();
}

void Database::startTransaction() {
    connection().startTransaction();
}

void Database::commit() {
    connection().commit();
}

void Database::rollback() {
    connection().rollback();
}

bool Database::inTransaction() {
    // connected() is checked first, so asking never opens a connection.
    return connected() && connection_->inTransaction();
}

QueryResult Database::execute(const std::string& sql, const std::vector<NamedValue>& params) {
    return connection().execute(sql, params);
}

void Database::registerDataSet(Query* query) {
    if (std::find(dataSets_.begin(), dataSets_.end(), query) == dataSets_.end())
        dataSets_.push_back(query);
}

void Database::unregisterDataSet(Query* query) {
    std::erase(dataSets_, query);
}

} // namespace norva::db
