#pragma once

#include "server/Translation.h"

#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace norva::server::runtime {

// The server's dictionary as the translator sees it: tables read from SQLite's own schema
// (one table per Oracle object, named SCHEMA$TABLE), the built-in routines and the schemas.
class RuntimeCatalog : public Catalog {
public:
    explicit RuntimeCatalog(sqlite3* db) : db_(db) {}

    const CatalogTable* findTable(const std::string& schema,
                                  const std::string& name) const override;
    const CatalogRoutine* findRoutine(const std::vector<std::string>& parts) const override;
    bool isSchema(const std::string& name) const override;
    std::string currentSchema() const override { return currentSchema_; }

    void setCurrentSchema(std::string schema) { currentSchema_ = std::move(schema); }
    // Forget what was read; the next lookup reads SQLite's schema again (after DDL).
    void invalidate() { tables_.clear(); }

    static ColumnType typeFromDeclared(const std::string& declared, int* length = nullptr);
    static const std::vector<std::string>& schemas();

private:
    sqlite3* db_;
    std::string currentSchema_ = "NORVA";
    mutable std::map<std::string, std::unique_ptr<CatalogTable>> tables_;
};

} // namespace norva::server::runtime
