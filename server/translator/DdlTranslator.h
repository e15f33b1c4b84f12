#pragma once

#include "server/Translation.h"
#include "server/translator/Parser.h"

namespace norva::server::translator {

// CREATE/DROP TABLE, INDEX and SEQUENCE, and COMMENT ON, as DdlActions whose SQLite
// statements keep Oracle's declared types (so column affinities work) and its length checks.
class DdlTranslator {
public:
    DdlTranslator(Parser& parser, const Catalog& catalog);
    Translation translate(); // at CREATE, DROP, COMMENT, ALTER, ...

private:
    DdlAction createTable(const std::string& schema, const std::string& name);
    DdlAction createIndex(bool unique);
    DdlAction createSequence();
    DdlAction drop();
    DdlAction comment();
    std::pair<std::string, std::string> objectName(); // schema, name
    std::string physical(const std::string& schema, const std::string& name) const;
    std::vector<std::string> columnList();
    void skipToEnd();

    Parser& p_;
    const Catalog& catalog_;
};

} // namespace norva::server::translator
