/*
 * Parses an anonymous PL/SQL block from the shared Parser into a Block: a BEGIN body, optional
 * WHEN handlers that name predefined exceptions by their ORA codes, and END. Statements are nested
 * blocks, NULL, COMMIT, ROLLBACK, INSERT/UPDATE/DELETE turned into SQLite SQL by SqliteWriter, and
 * procedure calls resolved in the catalog, whose arguments are written as one values translation.
 * Bind names from every statement gather in params_ in first-seen order, and translate copies them
 * onto both the block and the result. Syntax and name errors are raised as ORA-06550 with a PLS-
 * message.
 */
#include "server/translator/BlockTranslator.h"

#include "server/OraError.h"
#include "server/translator/SqliteWriter.h"

#include <algorithm>
#include <map>

namespace norva::server::translator {

BlockTranslator::BlockTranslator(Parser& parser, const Catalog& catalog)
    : p_(parser), catalog_(catalog) {}

void BlockTranslator::plsError(const Token& at, const std::string& message) const {
    throw OraError(6550, "line " + std::to_string(at.line) + ", column " +
                             std::to_string(at.column) + ":\n" + message);
}

// Errors already in PL/SQL form, and unsupported-construct errors, pass through unchanged, so they
// are never wrapped twice.
void BlockTranslator::compileError(const OraError& error, const SqliteWriter& writer,
                                   const Token& statement, const char* ignored) const {
    // unsupported constructs keep ORA-03001, whatever statement they are in
    if (error.code() == 3001 || error.code() == 6550)
        throw error;
    // The writer's own error position is used when it recorded one; otherwise the statement's
    // first token gives the position.
    const int line = writer.errorLine() > 0 ? writer.errorLine() : statement.line;
    const int column = writer.errorLine() > 0 ? writer.errorColumn() : statement.column;
    // The result stacks two errors: the SQL error at its position, then a second ORA-06550 at the
    // statement's start saying the statement was ignored.
    throw OraError(6550,
                   "line " + std::to_string(line) + ", column " + std::to_string(column) +
                       ":\nPL/SQL: " + error.what() + "\n" +
                       OraError::format(6550, "line " + std::to_string(statement.line) +
                                                  ", column " + std::to_string(statement.column) +
                                                  ":\nPL/SQL: " + ignored));
}

void BlockTranslator::addParams(const std::vector<std::string>& names) {
    // Only the first occurrence is kept, so :X used in two statements becomes one parameter.
    for (const auto& n : names)
        if (std::find(params_.begin(), params_.end(), n) == params_.end())
            params_.push_back(n);
}

void BlockTranslator::expectSemicolon() {
    if (!p_.acceptSymbol(";"))
        plsError(p_.peek(), "PLS-00103: Encountered the symbol \"" +
                                (p_.peek().kind == TokenKind::End ? std::string("end-of-file")
                                                                  : p_.peek().text) +
                                "\" when expecting one of the following: ;");
}

Translation BlockTranslator::translate() {
    Translation t;
    t.kind = StatementKind::Block;
    t.block = parseBlock();
    // A single trailing '/' is accepted; any other token after the block is an error.
    p_.acceptSymbol("/");
    if (p_.peek().kind != TokenKind::End)
        plsError(p_.peek(), "PLS-00103: Encountered the symbol \"" + p_.peek().text +
                                "\" when expecting one of the following: end-of-file");
    // params_ is complete only at this point, after every statement has been parsed.
    t.block->params = params_;
    t.params = params_;
    return t;
}

std::shared_ptr<Block> BlockTranslator::parseBlock() {
    if (p_.peek().is("DECLARE"))
        Parser::unsupported("DECLARE section");
    if (!p_.accept("BEGIN"))
        plsError(p_.peek(), "PLS-00103: Encountered the symbol \"" + p_.peek().text +
                                "\" when expecting one of the following: begin");
    auto block = std::make_shared<Block>();
    block->body = parseStatements();
    // A block must hold at least one statement; BEGIN NULL; END; is the shortest valid form.
    if (block->body.empty())
        plsError(p_.peek(), "PLS-00103: Encountered the symbol \"" + p_.peek().text +
                                "\" when expecting one of the following: begin null");
    if (p_.accept("EXCEPTION")) {
        // Only these predefined exception names are known; any other name raises PLS-00201.
        static const std::map<std::string, int> codes = {
            {"NO_DATA_FOUND", 1403},     {"DUP_VAL_ON_INDEX", 1},       {"ZERO_DIVIDE", 1476},
            {"INVALID_NUMBER", 1722},    {"VALUE_ERROR", 6502},         {"TOO_MANY_ROWS", 1422},
            {"INVALID_CURSOR", 1001},    {"CURSOR_ALREADY_OPEN", 6511}, {"PROGRAM_ERROR", 6501},
            {"STORAGE_ERROR", 6500},     {"LOGIN_DENIED", 1017},        {"NOT_LOGGED_ON", 1012},
            {"TIMEOUT_ON_RESOURCE", 51},
        };
        if (!p_.peek().is("WHEN"))
            plsError(p_.peek(), "PLS-00103: Encountered the symbol \"" + p_.peek().text +
                                    "\" when expecting one of the following: when");
        while (p_.accept("WHEN")) {
            ExceptionHandler h;
            do {
                const Token& name = p_.peek();
                // In a do-while, continue jumps to the OR test, so OTHERS can share one WHEN with
                // named exceptions.
                if (p_.accept("OTHERS")) {
                    h.others = true;
                    continue;
                }
                auto it = codes.find(name.kind == TokenKind::Identifier ? name.text : "");
                if (it == codes.end())
                    plsError(name, "PLS-00201: identifier '" + name.text + "' must be declared");
                p_.next();
                h.oraCodes.push_back(it->second);
            } while (p_.accept("OR"));
            if (!p_.accept("THEN"))
                plsError(p_.peek(), "PLS-00103: Encountered the symbol \"" + p_.peek().text +
                                        "\" when expecting one of the following: then or");
            h.body = parseStatements();
            if (h.body.empty())
                plsError(p_.peek(), "PLS-00103: Encountered the symbol \"" + p_.peek().text +
                                        "\" when expecting one of the following: begin null");
            block->handlers.push_back(std::move(h));
        }
    }
    if (!p_.accept("END"))
        plsError(p_.peek(), "PLS-00103: Encountered the symbol \"" +
                                (p_.peek().kind == TokenKind::End ? std::string("end-of-file")
                                                                  : p_.peek().text) +
                                "\" when expecting one of the following: end");
    // An identifier after END is an optional label and is skipped without being checked against
    // anything.
    if (p_.peek().kind == TokenKind::Identifier && !p_.peek().isSymbol(";"))
        p_.next(); // END label
    expectSemicolon();
    return block;
}

std::vector<PlStatement> BlockTranslator::parseStatements() {
    std::vector<PlStatement> out;
    // WHEN ends the list only once the list holds a statement, which closes one handler's body at
    // the next WHEN.
    while (p_.peek().kind != TokenKind::End && !p_.peek().is("END") && !p_.peek().is("EXCEPTION") &&
           !(p_.peek().is("WHEN") && !out.empty()))
        out.push_back(parseStatement());
    return out;
}

PlStatement BlockTranslator::parseStatement() {
    const Token& start = p_.peek();
    PlStatement s;
    s.line = start.line;
    if (start.is("BEGIN") || start.is("DECLARE")) {
        s.kind = PlStatement::Kind::Block;
        s.block = parseBlock();
        return s;
    }
    if (p_.accept("NULL")) {
        s.kind = PlStatement::Kind::Null;
        expectSemicolon();
        return s;
    }
    if (p_.accept("COMMIT")) {
        // WORK is an optional word after COMMIT and ROLLBACK.
        p_.accept("WORK");
        s.kind = PlStatement::Kind::Commit;
        expectSemicolon();
        return s;
    }
    if (p_.accept("ROLLBACK")) {
        p_.accept("WORK");
        if (p_.peek().is("TO"))
            Parser::unsupported("ROLLBACK TO SAVEPOINT in PL/SQL");
        s.kind = PlStatement::Kind::Rollback;
        expectSemicolon();
        return s;
    }
    if (start.is("INSERT") || start.is("UPDATE") || start.is("DELETE")) {
        // Parse errors from parseInsert and its siblings propagate unchanged; only the writer's
        // errors are recast by compileError.
        SqliteWriter writer(catalog_, p_.text());
        Translation t;
        if (start.is("INSERT")) {
            const InsertStmt stmt = p_.parseInsert();
            try {
                t = writer.insert(stmt);
            } catch (const OraError& e) {
                compileError(e, writer, start, "SQL Statement ignored");
            }
        } else if (start.is("UPDATE")) {
            const UpdateStmt stmt = p_.parseUpdate();
            try {
                t = writer.update(stmt);
            } catch (const OraError& e) {
                compileError(e, writer, start, "SQL Statement ignored");
            }
        } else {
            const DeleteStmt stmt = p_.parseDelete();
            try {
                t = writer.remove(stmt);
            } catch (const OraError& e) {
                compileError(e, writer, start, "SQL Statement ignored");
            }
        }
        // The semicolon is checked after translation, so a writer error is reported before a
        // missing semicolon.
        expectSemicolon();
        addParams(t.params);
        s.kind = PlStatement::Kind::Sql;
        s.sql = std::make_shared<Translation>(std::move(t));
        return s;
    }
    if (start.is("SELECT") || start.isSymbol("(")) {
        // a query without INTO has nowhere to put its rows
        QueryPtr q = p_.parseQuery();
        (void)q;
        // Because the query is parsed before this error is raised, a syntax error inside it is
        // reported instead of PLS-00428.
        plsError(start, "PLS-00428: an INTO clause is expected in this SELECT statement");
    }
    static const char* const unsupportedWords[] = {
        "IF",   "LOOP",      "FOR",  "WHILE", "RAISE",  "RETURN",   "EXECUTE",
        "GOTO", "CASE",      "OPEN", "FETCH", "CLOSE",  "EXIT",     "MERGE",
        "LOCK", "SAVEPOINT", "SET",  "PIPE",  "FORALL", "CONTINUE",
    };
    // A statement starting with any of these words is refused as unsupported rather than parsed.
    for (const char* w : unsupportedWords)
        if (start.is(w))
            Parser::unsupported("PL/SQL " + std::string(w) + " statement");
    // A statement that begins with a bind, such as :x := 1, can only be an assignment.
    if (start.kind == TokenKind::Bind)
        Parser::unsupported("PL/SQL assignment");
    if (!start.isName())
        plsError(start,
                 "PLS-00103: Encountered the symbol \"" +
                     (start.kind == TokenKind::End ? std::string("end-of-file") : start.text) +
                     "\" when expecting one of the following: begin end");

    // procedure call
    std::vector<Ident> parts = p_.parseDottedName();
    if (p_.peek().isSymbol(":="))
        Parser::unsupported("PL/SQL assignment");
    std::vector<ExprPtr> args;
    if (p_.acceptSymbol("(")) {
        if (!p_.peek().isSymbol(")")) {
            do {
                if (p_.peek().isName() && p_.peek(1).isSymbol("=>"))
                    Parser::unsupported("named arguments");
                args.push_back(p_.parseExpr());
            } while (p_.acceptSymbol(","));
        }
        p_.expectSymbol(")");
    }
    std::vector<std::string> names;
    std::string dotted;
    for (const auto& part : parts) {
        names.push_back(part.name);
        dotted += (dotted.empty() ? "" : ".") + part.name;
    }
    // The catalog is first asked with the name as written; a one-part name such as PROC then gets
    // a second try as {current schema, PROC}.
    const CatalogRoutine* routine = catalog_.findRoutine(names);
    if (routine == nullptr && names.size() == 1)
        routine = catalog_.findRoutine({catalog_.currentSchema(), names[0]});
    if (routine == nullptr)
        plsError(start, "PLS-00201: identifier '" + dotted + "' must be declared");
    // A function found under this name cannot stand as a statement on its own.
    if (!routine->procedure)
        plsError(start,
                 "PLS-00221: '" + parts.back().name + "' is not a procedure or is undefined");
    const int argc = static_cast<int>(args.size());
    // For example, a routine taking 1 to 2 arguments that is called with 3 fails with PLS-00306,
    // which names the last part of the name.
    if (argc < routine->minArgs || argc > routine->maxArgs)
        plsError(start, "PLS-00306: wrong number or types of arguments in call to '" +
                            parts.back().name + "'");
    expectSemicolon();
    s.kind = PlStatement::Kind::Call;
    s.routine = routine;
    s.routineName = routine->qualified;
    // All arguments go into one translation whose binds join the block's parameters; a call with
    // no arguments leaves args empty.
    if (!args.empty()) {
        SqliteWriter writer(catalog_, p_.text());
        Translation t;
        try {
            t = writer.values(args);
        } catch (const OraError& e) {
            compileError(e, writer, start, "Statement ignored");
        }
        addParams(t.params);
        s.args = std::make_shared<Translation>(std::move(t));
    }
    return s;
}

} // namespace norva::server::translator
