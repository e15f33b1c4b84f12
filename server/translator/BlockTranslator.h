#pragma once

#include "server/OraError.h"
#include "server/Translation.h"
#include "server/translator/Parser.h"
#include "server/translator/SqliteWriter.h"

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
    // A statement of the block that does not compile (unknown table, column, ...): Oracle's
    // ORA-06550 at the offending name, keeping the inner ORA text, then at the statement.
    [[noreturn]] void compileError(const OraError& error, const SqliteWriter& writer,
                                   const Token& statement, const char* ignored) const;

    Parser& p_;
    const Catalog& catalog_;
    std::vector<std::string> params_;
};

} // namespace norva::server::translator
