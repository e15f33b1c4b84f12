#pragma once

#include "server/translator/Ast.h"
#include "server/translator/Token.h"

#include <string>
#include <string_view>
#include <vector>

namespace norva::server::translator {

// Recursive-descent parser over the lexer's tokens. Parses queries, DML and expressions
// with Oracle's operator precedence; the DDL and PL/SQL translators drive it through the
// token helpers. Throws OraError with Oracle's syntax error codes.
class Parser {
public:
    Parser(std::string_view text, std::vector<Token> tokens);

    QueryPtr parseQuery();
    ExprPtr parseExpr();
    InsertStmt parseInsert(); // at INSERT
    UpdateStmt parseUpdate(); // at UPDATE
    DeleteStmt parseDelete(); // at DELETE
    std::vector<Ident> parseDottedName();
    Ident parseIdent();

    const Token& peek(std::size_t ahead = 0) const;
    const Token& next();
    bool accept(std::string_view word);
    bool acceptSymbol(std::string_view symbol);
    void expect(std::string_view word);         // ORA-00905 missing keyword
    void expectSymbol(std::string_view symbol); // ORA-00907 for ')', else ORA-00905
    bool atStatementEnd() const;                // ';' or end of text
    void expectStatementEnd();                  // optional ';' then end: else ORA-00933
    std::size_t lastEnd() const { return lastEnd_; }
    std::string_view text() const { return text_; }

    // Oracle reserved words (and clause keywords) that cannot start an expression or be
    // taken as an alias.
    static bool isReserved(std::string_view word);
    [[noreturn]] static void unsupported(const std::string& what);

private:
    SelectCore parseBranch();
    SelectCore parseSelectCore();
    SelectItem parseSelectItem();
    TableRef parseTableRef();
    std::optional<Ident> parseOptionalAlias();
    std::vector<OrderItem> parseOrderBy();

    ExprPtr parseOr();
    ExprPtr parseAnd();
    ExprPtr parseNot();
    ExprPtr parsePredicate();
    ExprPtr parseAdditive();
    ExprPtr parseMultiplicative();
    ExprPtr parseUnary();
    ExprPtr parsePrimary();
    ExprPtr parseCase(const Token& start);
    ExprPtr parseNameOrCall(const Token& start);

    ExprPtr make(Expr::Kind kind, const Token& start) const;
    void finish(Expr& e) const { e.end = lastEnd_; }
    bool startsQuery(std::size_t ahead = 0) const;

    std::string_view text_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    std::size_t lastEnd_ = 0;
};

} // namespace norva::server::translator
