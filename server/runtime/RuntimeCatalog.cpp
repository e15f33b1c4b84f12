#include "server/runtime/RuntimeCatalog.h"

#include "server/runtime/Builtins.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace norva::server::runtime {

namespace {

// NUMBER(p[, s]), DECIMAL/NUMERIC(p[, s]) and the integer types as declared: the digits and
// the decimals a stored value keeps (NUMBER(p) keeps none; a bare NUMBER keeps them all).
void numberPrecision(const std::string& declared, int& precision, int& scale) {
    // Spaces are dropped and letters upper-cased, so 'number (10, 2)' reads as 'NUMBER(10,2)':
    // base NUMBER, precision 10, scale 2; 'NUMBER(5)' gives precision 5 and scale 0.
    std::string t;
    for (char c : declared)
        if (c != ' ')
            t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string base = t.substr(0, t.find('('));
    if (base == "INTEGER" || base == "INT" || base == "SMALLINT") {
        precision = 38;
        scale = 0;
        return;
    }
    const auto open = t.find('(');
    // A bare NUMBER, FLOAT or any other type without its own parenthesised digits leaves precision
    // and scale as the caller set them.
    if (open == std::string::npos || (base != "NUMBER" && base != "DECIMAL" && base != "NUMERIC"))
        return;
    precision = std::atoi(t.c_str() + open + 1);
    const auto comma = t.find(',', open);
    scale = comma == std::string::npos ? 0 : std::atoi(t.c_str() + comma + 1);
}

} // namespace

const std::vector<std::string>& RuntimeCatalog::schemas() {
    static const std::vector<std::string> names = {"NORVA", "NORVA_FIS", "NORVA_PEC", "NORVA_RH",
                                                   "NORVA_VEN"};
    return names;
}

// Matching is exact, so the name must already be upper-cased as the list is.
bool RuntimeCatalog::isSchema(const std::string& name) const {
    const auto& all = schemas();
    return std::find(all.begin(), all.end(), name) != all.end();
}

ColumnType RuntimeCatalog::typeFromDeclared(const std::string& declared, int* length) {
    std::string t;
    for (char c : declared)
        t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A length is taken only for types containing CHAR: 'VARCHAR2(30)' gives 30, while
    // 'NUMBER(10)' or 'CLOB' give 0.
    if (length) {
        *length = 0;
        auto open = t.find('(');
        if (open != std::string::npos && (t.find("CHAR") != std::string::npos))
            *length = std::atoi(t.c_str() + open + 1);
    }
    // The order of tests matters: DATE must begin the type, and CHAR, CLOB and TEXT are tried
    // before the numeric words, so any type containing CHAR is text.
    if (t.rfind("DATE", 0) == 0)
        return ColumnType::Date;
    if (t.find("CHAR") != std::string::npos || t.find("CLOB") != std::string::npos ||
        t.find("TEXT") != std::string::npos)
        return ColumnType::Text;
    if (t.find("BLOB") != std::string::npos || t.find("RAW") != std::string::npos)
        return ColumnType::Blob;
    if (t.find("NUM") != std::string::npos || t.find("INT") != std::string::npos ||
        t.find("FLOAT") != std::string::npos || t.find("DEC") != std::string::npos ||
        t.find("REAL") != std::string::npos || t.find("DOUBLE") != std::string::npos)
        return ColumnType::Number;
    return ColumnType::Unknown;
}

const CatalogTable* RuntimeCatalog::findTable(const std::string& schema,
                                              const std::string& name) const {
    std::string physical = schema + "$" + name;
    // Only tables that had columns are cached, so a name that was missing earlier is read from
    // SQLite again each time it is asked for.
    auto it = tables_.find(physical);
    if (it != tables_.end())
        return it->second.get();

    auto table = std::make_unique<CatalogTable>();
    table->schema = schema;
    table->name = name;
    table->physical = physical;
    // SQLite matches table names without regard to case; a quoted Oracle name must not be.
    std::string sql = "SELECT name, type, \"notnull\" FROM pragma_table_info(?1) WHERE EXISTS "
                      "(SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1)";
    // If preparing fails, the loop is skipped and the table reads as missing.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, physical.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            CatalogColumn col;
            col.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            auto declared = sqlite3_column_text(st, 1);
            col.type = typeFromDeclared(declared ? reinterpret_cast<const char*>(declared) : "",
                                        &col.length);
            col.notNull = sqlite3_column_int(st, 2) != 0;
            if (col.type == ColumnType::Number && declared)
                numberPrecision(reinterpret_cast<const char*>(declared), col.precision, col.scale);
            table->columns.push_back(std::move(col));
        }
    }
    sqlite3_finalize(st);
    // No columns means no such table; DUAL then answers with a shared static one-column DUMMY
    // table under schema SYS, which is never put in the cache.
    if (table->columns.empty()) {
        if (name == "DUAL") {
            static const CatalogTable dual{
                "SYS", "DUAL", "DUAL", {{"DUMMY", ColumnType::Text, 1, false, 0, -1}}};
            return &dual;
        }
        return nullptr;
    }
    // The map owns the table, and the returned pointer stays valid until invalidate clears the
    // map.
    auto* result = table.get();
    tables_.emplace(physical, std::move(table));
    return result;
}

const CatalogRoutine* RuntimeCatalog::findRoutine(const std::vector<std::string>& parts) const {
    std::string qualified;
    for (const auto& p : parts)
        qualified += (qualified.empty() ? "" : ".") + p;
    // A name like PKG.PROC is tried as written; because PKG is not a schema, it is then tried as
    // NORVA.PKG.PROC when NORVA is current.
    if (auto* r = Builtins::find(qualified))
        return r;
    // A name without its schema reaches the current schema's objects.
    if (!parts.empty() && !isSchema(parts.front()))
        return Builtins::find(currentSchema_ + "." + qualified);
    return nullptr;
}

} // namespace norva::server::runtime
