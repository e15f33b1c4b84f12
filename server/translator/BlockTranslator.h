#pragma once

#include "server/Translation.h"
#include "server/translator/Parser.h"

#include <memory>

namespace norva::server::translator {

// Anonymous PL/SQL blocks: BEGIN ... [EXCEPTION WHEN ... THEN ...] END; with DML, procedure
// calls, COMMIT, ROLLBACK, NULL and nested blocks. Each DML statement becomes a Translation
// of its own; the runtime interprets the tree.
class BlockTranslator {
public:
    BlockTranslator(Parser& parser, const Catalog& catalog);
    Translation translate(); // at BEGIN or DECLARE

private:
    std::shared_ptr<Block> parseBlock();
    PlStatement parseStatement();
    std::vector<PlStatement> parseStatements();
    void addParams(const std::vector<std::string>& names);
    void expectSemicolon();
    [[noreturn]] void plsError(const Token& at, const std::string& message) const;

    Parser& p_;
    const Catalog& catalog_;
    std::vector<std::string> params_;
};

} // namespace norva::server::translator
