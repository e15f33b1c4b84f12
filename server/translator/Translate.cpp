// translate(): the entry point the runtime calls; picks the statement kind and hands the
// tokens to the parser, the DDL translator or the PL/SQL block translator.

#include "server/OraError.h"
#include "server/Translation.h"
#include "server/translator/BlockTranslator.h"
#include "server/translator/DdlTranslator.h"
#include "server/translator/Lexer.h"
#include "server/translator/Parser.h"
#include "server/translator/SqliteWriter.h"

namespace norva::server {

using namespace translator;

namespace {

// Strips only space, tab, CR and LF from both ends; other whitespace stays. For example "  Ab1
// \r\n" gives "Ab1", and an all-blank view gives an empty string.
std::string trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

// Runs after SET ROLE has been consumed and reads the role name plus an optional IDENTIFIED BY
// password. A quoted or string password is taken as the lexer left it. A bare password is cut from
// the raw statement text instead, because identifier tokens come back upper-cased and would lose
// the user's spelling.
Translation setRole(Parser& p, std::string_view text) {
    Translation t;
    t.kind = StatementKind::SetRole;
    t.role = p.parseIdent().name;
    if (p.accept("IDENTIFIED")) {
        p.expect("BY");
        const Token& pwd = p.peek();
        if (pwd.kind == TokenKind::QuotedIdentifier || pwd.kind == TokenKind::String) {
            t.rolePassword = pwd.text;
            p.next();
        } else {
            // a bare password keeps its spelling: take the text up to the end
            const std::size_t begin = pwd.begin;
            // The span starts at the first password token, and end moves to each later token's
            // end. Everything up to the statement end, symbols included, becomes part of the
            // password.
            std::size_t end = pwd.end;
            while (!p.atStatementEnd()) {
                end = p.next().end;
            }
            // If the raw slice is blank after trimming, no password was given, and that is
            // reported as ORA-00988.
            t.rolePassword = trimmed(text.substr(begin, end - begin));
            if (t.rolePassword.empty())
                throw OraError(988, "missing or invalid password(s)");
        }
    }
    p.expectStatementEnd();
    return t;
}

} // namespace

// Tokenizes the whole text once and dispatches on the first token. An empty statement or a lone
// ';' is ORA-00900 before any parser is chosen.
Translation translate(std::string_view text, const Catalog& catalog) {
    Parser p(text, Lexer::tokenize(text));
    const Token& first = p.peek();
    if (first.kind == TokenKind::End || first.isSymbol(";"))
        throw OraError(900, "invalid SQL statement");

    // A leading '(' counts as a query, e.g. "(SELECT 1 FROM DUAL)". A ')' left over after the
    // query is reported as ORA-00933 before the general end-of-statement check runs.
    if (first.is("SELECT") || first.is("WITH") || first.isSymbol("(")) {
        QueryPtr q = p.parseQuery();
        if (p.peek().isSymbol(")"))
            throw OraError(933, "SQL command not properly ended");
        p.expectStatementEnd();
        return SqliteWriter(catalog, text).select(*q);
    }
    if (first.is("INSERT")) {
        InsertStmt s = p.parseInsert();
        p.expectStatementEnd();
        return SqliteWriter(catalog, text).insert(s);
    }
    if (first.is("UPDATE")) {
        UpdateStmt s = p.parseUpdate();
        p.expectStatementEnd();
        return SqliteWriter(catalog, text).update(s);
    }
    if (first.is("DELETE")) {
        DeleteStmt s = p.parseDelete();
        p.expectStatementEnd();
        return SqliteWriter(catalog, text).remove(s);
    }
    // Blocks and DDL get the parser itself, positioned at the first token, and translate the rest
    // of the tokens from there.
    if (first.is("BEGIN") || first.is("DECLARE"))
        return BlockTranslator(p, catalog).translate();
    if (first.is("CREATE") || first.is("DROP") || first.is("COMMENT") || first.is("ALTER") ||
        first.is("GRANT") || first.is("REVOKE") || first.is("TRUNCATE") || first.is("RENAME"))
        return DdlTranslator(p, catalog).translate();
    // Accepts COMMIT or COMMIT WORK; the translation carries only the kind.
    if (first.is("COMMIT")) {
        p.next();
        p.accept("WORK");
        p.expectStatementEnd();
        Translation t;
        t.kind = StatementKind::Commit;
        return t;
    }
    // Handles ROLLBACK [WORK] [TO [SAVEPOINT] name]. WORK is accepted before TO, and TO alone
    // switches the kind to a savepoint rollback.
    if (first.is("ROLLBACK")) {
        p.next();
        p.accept("WORK");
        Translation t;
        t.kind = StatementKind::Rollback;
        if (p.accept("TO")) {
            p.accept("SAVEPOINT");
            t.kind = StatementKind::RollbackToSavepoint;
            t.savepoint = p.parseIdent().name;
        }
        p.expectStatementEnd();
        return t;
    }
    if (first.is("SAVEPOINT")) {
        p.next();
        Translation t;
        t.kind = StatementKind::Savepoint;
        t.savepoint = p.parseIdent().name;
        p.expectStatementEnd();
        return t;
    }
    // Only SET ROLE is translated. Any other SET goes to Parser::unsupported together with the
    // word that follows SET.
    if (first.is("SET")) {
        p.next();
        if (p.accept("ROLE"))
            return setRole(p, text);
        Parser::unsupported("SET " + p.peek().text);
    }
    if (first.is("MERGE"))
        Parser::unsupported("MERGE");
    if (first.is("CALL") || first.is("EXPLAIN") || first.is("LOCK"))
        Parser::unsupported(first.text);
    // Any first word not matched above, a quoted identifier included, is an invalid statement.
    throw OraError(900, "invalid SQL statement");
}

} // namespace norva::server
