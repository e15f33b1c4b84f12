#pragma once

#include <memory>
#include <string>

namespace norva::server {

struct DatabaseOptions {
    int busyTimeoutMs = 10000; // how long a writer waits for another writer
};

// One embedded database: a file (or ":memory:") holding all five schemas.
// Sessions open their own connections to it; the object itself holds no connection.
class Database : public std::enable_shared_from_this<Database> {
public:
    static std::shared_ptr<Database> open(const std::string& path, DatabaseOptions options = {});

    const std::string& path() const { return path_; }
    const DatabaseOptions& options() const { return options_; }
    bool inMemory() const { return path_ == ":memory:" || path_.empty(); }

private:
    Database(std::string path, DatabaseOptions options)
        : path_(std::move(path)), options_(options) {}
    std::string path_;
    DatabaseOptions options_;
};

} // namespace norva::server
