#pragma once

#include "server/Translation.h"

#include <string>
#include <vector>

namespace norva::server::test {

// The module's tables and server routines, shaped as the real schema, for translation tests.
class FakeCatalog : public Catalog {
public:
    // withTables = false: no tables yet (to translate their CREATE TABLE statements)
    explicit FakeCatalog(bool withTables = true);

    // columns: "NAME TYPE[(n)] [NOT NULL], ..." (no commas inside a type)
    void addTable(const std::string& schema, const std::string& name, const std::string& columns);
    // Oracle CREATE TABLE statements for every table, in the order added.
    std::vector<std::string> createStatements() const;

    const CatalogTable* findTable(const std::string& schema,
                                  const std::string& name) const override;
    const CatalogRoutine* findRoutine(const std::vector<std::string>& parts) const override;
    bool isSchema(const std::string& name) const override;
    std::string currentSchema() const override { return current; }

    std::string current = "NORVA";
    std::vector<CatalogRoutine> routines;

private:
    std::vector<CatalogTable> tables_;
    std::vector<std::string> columnTexts_;
};

} // namespace norva::server::test
