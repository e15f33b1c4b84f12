/*
 * Reads one SQL statement from the lexer's tokens by recursive descent, building Query,
 * SelectCore, TableRef and Expr trees and the INSERT, UPDATE and DELETE statement structs. A
 * single cursor pos_ moves through tokens_ via peek, next and accept. next also records lastEnd_,
 * the end offset of the last consumed token, which callers copy into source spans. Expression
 * methods call each other in strict precedence order: OR, AND, NOT, predicates, additive,
 * multiplicative, unary, primary. Constructs that are recognised but not handled raise an
 * "unimplemented feature" OraError rather than being misparsed, and plain syntax errors raise
 * OraError with a matching message.
 */
#include "server/translator/Parser.h"

#include "server/OraError.h"
#include "server/translator/SqlText.h"

#include <cstdio>
#include <set>

namespace norva::server::translator {

namespace {

// The node spans from the left operand's start to the right operand's end and takes the left
// operand's line and column. Callers loop with the accumulated tree as l, so a-b-c becomes
// ((a-b)-c).
ExprPtr binary(std::string op, ExprPtr l, ExprPtr r) {
    auto e = std::make_unique<Expr>();
    e->kind = Expr::Kind::Binary;
    e->text = std::move(op);
    e->begin = l->begin;
    e->end = r->end;
    e->line = l->line;
    e->column = l->column;
    e->args.push_back(std::move(l));
    e->args.push_back(std::move(r));
    return e;
}

// Being noreturn lets switch cases in parsePrimary end with this call and no return or break.
[[noreturn]] void missingExpression() {
    throw OraError(936, "missing expression");
}

} // namespace

// If the list is empty or lacks a trailing End token, a default Token is appended, so peek's
// fallback to the last element always has something to return.
Parser::Parser(std::string_view text, std::vector<Token> tokens)
    : text_(text), tokens_(std::move(tokens)) {
    if (tokens_.empty() || tokens_.back().kind != TokenKind::End)
        tokens_.push_back(Token{});
}

// The transparent comparator lets a string_view be looked up without building a std::string.
// Entries are upper case to match the lexer's upper-cased identifiers. The set decides which bare
// words cannot be aliases, table names or expression starts.
bool Parser::isReserved(std::string_view word) {
    static const std::set<std::string, std::less<>> words = {
        "ACCESS",    "ADD",       "ALL",      "ALTER",     "AND",     "ANY",     "AS",
        "ASC",       "AUDIT",     "BETWEEN",  "BY",        "CHECK",   "CLUSTER", "COLUMN",
        "COMMENT",   "COMPRESS",  "CONNECT",  "CREATE",    "CURRENT", "DATE",    "DEFAULT",
        "DELETE",    "DESC",      "DISTINCT", "DROP",      "ELSE",    "END",     "EXCLUSIVE",
        "EXISTS",    "FOR",       "FROM",     "GRANT",     "GROUP",   "HAVING",  "IDENTIFIED",
        "IN",        "INDEX",     "INSERT",   "INTERSECT", "INTO",    "IS",      "LIKE",
        "LOCK",      "MINUS",     "MODE",     "NOT",       "NOWAIT",  "NULL",    "OF",
        "ON",        "OPTION",    "OR",       "ORDER",     "PRIOR",   "PUBLIC",  "RENAME",
        "REVOKE",    "ROWNUM",    "SELECT",   "SET",       "SHARE",   "START",   "SYNONYM",
        "SYSDATE",   "TABLE",     "THEN",     "TO",        "TRIGGER", "UNION",   "UNIQUE",
        "UPDATE",    "USER",      "VALUES",   "VIEW",      "WHEN",    "WHERE",   "WITH",
        "JOIN",      "INNER",     "LEFT",     "RIGHT",     "FULL",    "CROSS",   "NATURAL",
        "USING",     "RETURNING", "FETCH",    "OFFSET",    "PIVOT",   "UNPIVOT", "MODEL",
        "PARTITION", "SAMPLE",    "CASE",     "EXCEPTION", "LEVEL",   "ROWID",   "UID",
        "OUTER",
    };
    return words.count(word) > 0;
}

void Parser::unsupported(const std::string& what) {
    throw OraError(3001, "unimplemented feature: " + what);
}

const Token& Parser::peek(std::size_t ahead) const {
    const std::size_t i = pos_ + ahead;
    // Lookahead past the end returns the final token, so any peek(k) is valid.
    return i < tokens_.size() ? tokens_[i] : tokens_.back();
}

// The cursor never moves past an End token, so repeated calls at the end keep returning it. The
// returned reference stays valid because tokens_ is not changed after construction.
const Token& Parser::next() {
    const Token& t = tokens_[pos_];
    if (t.kind != TokenKind::End) {
        ++pos_;
        lastEnd_ = t.end;
    }
    return t;
}

bool Parser::accept(std::string_view word) {
    if (peek().is(word)) {
        next();
        return true;
    }
    return false;
}

bool Parser::acceptSymbol(std::string_view symbol) {
    if (peek().isSymbol(symbol)) {
        next();
        return true;
    }
    return false;
}

void Parser::expect(std::string_view word) {
    if (!accept(word))
        throw OraError(905, "missing keyword");
}

// The error message depends on which symbol was missing, and any symbol without its own message
// reports a missing keyword.
void Parser::expectSymbol(std::string_view symbol) {
    if (acceptSymbol(symbol))
        return;
    if (symbol == ")")
        throw OraError(907, "missing right parenthesis");
    if (symbol == "(")
        throw OraError(906, "missing left parenthesis");
    if (symbol == ",")
        throw OraError(917, "missing comma");
    throw OraError(905, "missing keyword");
}

bool Parser::atStatementEnd() const {
    // A single trailing semicolon immediately before End also counts as the end.
    return peek().kind == TokenKind::End ||
           (peek().isSymbol(";") && peek(1).kind == TokenKind::End);
}

void Parser::expectStatementEnd() {
    // At most one trailing semicolon is allowed, and any further token is an error.
    acceptSymbol(";");
    if (peek().kind != TokenKind::End)
        throw OraError(933, "SQL command not properly ended");
}

// The span covers only the start token. Callers that consume more tokens call finish on the node
// afterwards.
ExprPtr Parser::make(Expr::Kind kind, const Token& start) const {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->begin = start.begin;
    e->end = start.end;
    e->line = start.line;
    e->column = start.column;
    return e;
}

Ident Parser::parseIdent() {
    const Token& t = peek();
    if (t.kind == TokenKind::QuotedIdentifier) {
        next();
        // The flag records that the name was double-quoted, so its exact case is kept.
        return Ident{t.text, true};
    }
    if (t.kind == TokenKind::Identifier) {
        next();
        return Ident{t.text, false};
    }
    throw OraError(904, "invalid identifier");
}

std::vector<Ident> Parser::parseDottedName() {
    std::vector<Ident> parts;
    parts.push_back(parseIdent());
    // A dot is consumed only when a name follows it, so "t.*" leaves ".*" for the select-item
    // code.
    while (peek().isSymbol(".") && peek(1).isName()) {
        next();
        parts.push_back(parseIdent());
    }
    if (peek().isSymbol("@"))
        unsupported("database link");
    return parts;
}

bool Parser::startsQuery(std::size_t ahead) const {
    const Token& t = peek(ahead);
    // Any number of leading parentheses is skipped, so "((SELECT" counts as a query start.
    if (t.is("SELECT") || t.is("WITH"))
        return true;
    if (t.isSymbol("("))
        return startsQuery(ahead + 1);
    return false;
}

// ---------------------------------------------------------------- queries

QueryPtr Parser::parseQuery() {
    auto q = std::make_unique<Query>();
    // Set operators are collected left to right with no precedence between them, so ops always
    // holds one fewer entry than branches. ORDER BY, if present, belongs to the whole compound.
    q->branches.push_back(parseBranch());
    while (true) {
        if (accept("UNION")) {
            q->ops.push_back(accept("ALL") ? "UNION ALL" : "UNION");
        } else if (accept("INTERSECT")) {
            q->ops.push_back("INTERSECT");
        } else if (accept("MINUS")) {
            q->ops.push_back("MINUS");
        } else {
            break;
        }
        q->branches.push_back(parseBranch());
    }
    if (accept("ORDER")) {
        if (peek().is("SIBLINGS"))
            unsupported("ORDER SIBLINGS BY");
        expect("BY");
        q->orderBy = parseOrderBy();
    }
    if (peek().is("FOR") && peek(1).is("UPDATE"))
        unsupported("FOR UPDATE");
    if (peek().is("OFFSET") || peek().is("FETCH"))
        unsupported("row limiting clause");
    return q;
}

std::vector<OrderItem> Parser::parseOrderBy() {
    std::vector<OrderItem> items;
    do {
        OrderItem item;
        item.expr = parseExpr();
        // ASC is accepted but leaves desc at its default. NULLS must be followed by FIRST or LAST.
        if (accept("DESC"))
            item.desc = true;
        else
            accept("ASC");
        if (accept("NULLS")) {
            if (accept("FIRST"))
                item.nulls = OrderItem::Nulls::First;
            else if (accept("LAST"))
                item.nulls = OrderItem::Nulls::Last;
            else
                throw OraError(905, "missing keyword");
        }
        items.push_back(std::move(item));
    } while (acceptSymbol(","));
    return items;
}

SelectCore Parser::parseBranch() {
    // A parenthesized branch is a full nested query, with its own set operators and ORDER BY,
    // stored in paren.
    if (peek().isSymbol("(")) {
        next();
        SelectCore core;
        core.paren = parseQuery();
        expectSymbol(")");
        return core;
    }
    if (peek().is("WITH"))
        unsupported("WITH clause");
    if (!peek().is("SELECT"))
        throw OraError(928, "missing SELECT keyword");
    return parseSelectCore();
}

SelectCore Parser::parseSelectCore() {
    expect("SELECT");
    SelectCore core;
    // UNIQUE is accepted as a synonym for DISTINCT.
    if (accept("DISTINCT") || accept("UNIQUE"))
        core.distinct = true;
    else
        accept("ALL");
    do {
        core.items.push_back(parseSelectItem());
    } while (acceptSymbol(","));
    if (peek().is("INTO"))
        unsupported("SELECT INTO");
    if (!accept("FROM"))
        throw OraError(923, "FROM keyword not found where expected");
    // Each comma-separated FROM term is one table ref plus a chain of ANSI joins. INNER and CROSS
    // count only when JOIN follows them. After LEFT, RIGHT or FULL, OUTER is optional and JOIN is
    // required.
    do {
        FromTerm term;
        term.ref = parseTableRef();
        while (true) {
            JoinClause j;
            if (peek().is("NATURAL"))
                unsupported("NATURAL JOIN");
            if (accept("JOIN")) {
                j.type = "JOIN";
            } else if (peek().is("INNER") && peek(1).is("JOIN")) {
                next();
                next();
                j.type = "JOIN";
            } else if (peek().is("LEFT") || peek().is("RIGHT") || peek().is("FULL")) {
                const std::string side = next().text;
                accept("OUTER");
                expect("JOIN");
                j.type = side + " JOIN";
            } else if (peek().is("CROSS") && peek(1).is("JOIN")) {
                next();
                next();
                j.type = "CROSS JOIN";
            } else {
                break;
            }
            j.ref = parseTableRef();
            // Only CROSS JOIN takes no condition; every other join requires ON.
            if (j.type != "CROSS JOIN") {
                if (peek().is("USING"))
                    unsupported("JOIN ... USING");
                expect("ON");
                j.on = parseExpr();
            }
            term.joins.push_back(std::move(j));
        }
        core.from.push_back(std::move(term));
    } while (acceptSymbol(","));
    if (accept("WHERE"))
        core.where = parseExpr();
    if (peek().is("CONNECT") || (peek().is("START") && peek(1).is("WITH")))
        unsupported("CONNECT BY");
    if (accept("GROUP")) {
        expect("BY");
        if (peek().is("ROLLUP") || peek().is("CUBE") || peek().is("GROUPING"))
            unsupported("GROUP BY " + peek().text);
        do {
            core.groupBy.push_back(parseExpr());
        } while (acceptSymbol(","));
    }
    if (accept("HAVING"))
        core.having = parseExpr();
    if (peek().is("MODEL"))
        unsupported("MODEL clause");
    return core;
}

std::optional<Ident> Parser::parseOptionalAlias() {
    // After AS, a name is mandatory. Without AS, any quoted or non-reserved identifier becomes the
    // alias: "SELECT a b" gives alias B, while "FROM t WHERE" stops because WHERE is reserved.
    if (accept("AS")) {
        if (!peek().isName())
            throw OraError(923, "FROM keyword not found where expected");
        return parseIdent();
    }
    const Token& t = peek();
    if (t.kind == TokenKind::QuotedIdentifier ||
        (t.kind == TokenKind::Identifier && !isReserved(t.text)))
        return parseIdent();
    return std::nullopt;
}

SelectItem Parser::parseSelectItem() {
    SelectItem item;
    item.begin = peek().begin;
    if (peek().isSymbol("*")) {
        next();
        item.star = true;
        // The span ends at the star and never includes an alias.
        item.end = lastEnd_;
        return item;
    }
    // t.* / schema.t.*
    std::size_t k = 0;
    // The lookahead steps over name-dot pairs. For "s.t.*", k reaches 4 and peek(4) is the star,
    // so the qualifier is [S, T]. If no star follows, nothing has been consumed and the item is
    // parsed as an expression.
    while (peek(k).isName() && peek(k + 1).isSymbol("."))
        k += 2;
    if (k > 0 && peek(k).isSymbol("*")) {
        while (!peek().isSymbol("*")) {
            item.starQualifier.push_back(parseIdent());
            next(); // .
        }
        next();
        item.star = true;
        item.end = lastEnd_;
        return item;
    }
    item.expr = parseExpr();
    // The end offset is taken before the alias is parsed, so the item's source span covers only
    // the expression.
    item.end = lastEnd_;
    item.alias = parseOptionalAlias();
    return item;
}

TableRef Parser::parseTableRef() {
    TableRef ref;
    // The position is recorded before any token is consumed, so it points at the reference's first
    // token.
    ref.line = peek().line;
    ref.column = peek().column;
    if (peek().isSymbol("(")) {
        next();
        if (!startsQuery())
            throw OraError(928, "missing SELECT keyword");
        ref.sub = parseQuery();
        expectSymbol(")");
    } else if (peek().isName()) {
        if (peek().is("TABLE") || peek().is("LATERAL") || peek().is("ONLY"))
            unsupported(peek().text + " collection expression");
        // Only unquoted reserved words are rejected here; a quoted name such as "TABLE" passes.
        if (peek().kind == TokenKind::Identifier && isReserved(peek().text))
            throw OraError(903, "invalid table name");
        ref.name = parseDottedName();
        // At most schema.table is allowed, so a third part is an error.
        if (ref.name.size() > 2)
            throw OraError(933, "SQL command not properly ended");
    } else {
        throw OraError(903, "invalid table name");
    }
    if (peek().is("SAMPLE") || peek().is("PARTITION") || peek().is("PIVOT") || peek().is("UNPIVOT"))
        unsupported(peek().text + " clause");
    ref.alias = parseOptionalAlias();
    return ref;
}

InsertStmt Parser::parseInsert() {
    expect("INSERT");
    if (peek().is("ALL") || peek().is("FIRST"))
        unsupported("multitable INSERT");
    if (!accept("INTO"))
        throw OraError(925, "missing INTO keyword");
    InsertStmt ins;
    ins.table = parseTableRef();
    if (ins.table.sub)
        unsupported("INSERT into an inline view");
    // The column list is read only when the parenthesis does not start a query, so "INSERT INTO t
    // (SELECT ...)" goes to the query branch. Each column's qualifier is dropped, and columnAt
    // stays parallel to columns.
    if (peek().isSymbol("(") && !startsQuery()) {
        next();
        do {
            ins.columnAt.emplace_back(peek().line, peek().column);
            std::vector<Ident> col = parseDottedName();
            ins.columns.push_back(col.back());
        } while (acceptSymbol(","));
        expectSymbol(")");
    }
    // VALUES takes exactly one parenthesized row; otherwise a query must follow.
    if (accept("VALUES")) {
        expectSymbol("(");
        do {
            ins.values.push_back(parseExpr());
        } while (acceptSymbol(","));
        expectSymbol(")");
    } else if (startsQuery()) {
        ins.select = parseQuery();
    } else {
        throw OraError(926, "missing VALUES keyword");
    }
    if (peek().is("RETURNING") || peek().is("RETURN"))
        unsupported("RETURNING clause");
    return ins;
}

UpdateStmt Parser::parseUpdate() {
    expect("UPDATE");
    UpdateStmt upd;
    upd.table = parseTableRef();
    if (upd.table.sub)
        unsupported("UPDATE of an inline view");
    if (!accept("SET"))
        throw OraError(971, "missing SET keyword");
    do {
        if (peek().isSymbol("("))
            unsupported("UPDATE SET (column list) = (subquery)");
        // setAt records where each target starts, in step with sets. Only the last part of a
        // qualified target is kept.
        upd.setAt.emplace_back(peek().line, peek().column);
        std::vector<Ident> col = parseDottedName();
        if (!acceptSymbol("="))
            throw OraError(927, "missing equal sign");
        upd.sets.emplace_back(col.back(), parseExpr());
    } while (acceptSymbol(","));
    if (accept("WHERE"))
        upd.where = parseExpr();
    if (peek().is("RETURNING") || peek().is("RETURN"))
        unsupported("RETURNING clause");
    return upd;
}

DeleteStmt Parser::parseDelete() {
    expect("DELETE");
    // The FROM keyword is optional in DELETE.
    accept("FROM");
    DeleteStmt del;
    del.table = parseTableRef();
    if (del.table.sub)
        unsupported("DELETE from an inline view");
    if (accept("WHERE"))
        del.where = parseExpr();
    if (peek().is("RETURNING") || peek().is("RETURN"))
        unsupported("RETURNING clause");
    return del;
}

// ------------------------------------------------------------ expressions

ExprPtr Parser::parseExpr() {
    return parseOr();
}

ExprPtr Parser::parseOr() {
    ExprPtr left = parseAnd();
    while (accept("OR"))
        left = binary("OR", std::move(left), parseAnd());
    return left;
}

ExprPtr Parser::parseAnd() {
    ExprPtr left = parseNot();
    while (accept("AND"))
        left = binary("AND", std::move(left), parseNot());
    return left;
}

// NOT recurses, so NOT NOT x nests. It binds looser than comparisons: NOT a = b parses as NOT (a =
// b).
ExprPtr Parser::parseNot() {
    if (peek().is("NOT")) {
        const Token& start = next();
        ExprPtr e = make(Expr::Kind::Unary, start);
        e->text = "NOT";
        e->args.push_back(parseNot());
        finish(*e);
        return e;
    }
    return parsePredicate();
}

ExprPtr Parser::parsePredicate() {
    if (peek().is("EXISTS")) {
        const Token& start = next();
        ExprPtr e = make(Expr::Kind::Exists, start);
        expectSymbol("(");
        e->query = parseQuery();
        expectSymbol(")");
        finish(*e);
        return e;
    }
    // Both comparison operands are parsed at additive level, so a = b = c parses a = b and leaves
    // "= c" unconsumed.
    ExprPtr left = parseAdditive();
    // wrap moves left into the new node, so each path calls it at most once. It sets no end
    // offset, which finish supplies later.
    auto wrap = [&](Expr::Kind kind, bool negated) {
        ExprPtr e = std::make_unique<Expr>();
        e->kind = kind;
        e->negated = negated;
        e->begin = left->begin;
        e->line = left->line;
        e->column = left->column;
        e->args.push_back(std::move(left));
        return e;
    };
    const Token& t = peek();
    if (t.kind == TokenKind::Symbol && (t.text == "=" || t.text == "<>" || t.text == "<" ||
                                        t.text == ">" || t.text == "<=" || t.text == ">=")) {
        const std::string op = next().text;
        if (peek().is("ANY") || peek().is("SOME") || peek().is("ALL"))
            unsupported("comparison with ANY/SOME/ALL");
        return binary(op, std::move(left), parseAdditive());
    }
    bool negated = false;
    // NOT is consumed only when LIKE, BETWEEN or IN follows it, and it becomes the node's negated
    // flag.
    if (t.is("NOT") && (peek(1).is("LIKE") || peek(1).is("BETWEEN") || peek(1).is("IN"))) {
        next();
        negated = true;
    }
    if (accept("LIKE")) {
        // The args are the subject, the pattern and an optional escape expression, in that order.
        ExprPtr e = wrap(Expr::Kind::Like, negated);
        e->args.push_back(parseAdditive());
        if (accept("ESCAPE"))
            e->args.push_back(parseAdditive());
        finish(*e);
        return e;
    }
    if (peek().is("LIKEC") || peek().is("LIKE2") || peek().is("LIKE4"))
        unsupported(peek().text);
    if (accept("BETWEEN")) {
        // The args are the subject, the low bound and the high bound. The bounds are parsed at
        // additive level, so this AND is never taken as a logical AND.
        ExprPtr e = wrap(Expr::Kind::Between, negated);
        e->args.push_back(parseAdditive());
        expect("AND");
        e->args.push_back(parseAdditive());
        finish(*e);
        return e;
    }
    if (accept("IN")) {
        if (!peek().isSymbol("("))
            throw OraError(906, "missing left parenthesis");
        // A query directly after the parenthesis makes an IN-subquery. "IN ((SELECT ...))" instead
        // becomes a one-element list holding a scalar subquery.
        if (startsQuery(1) && !peek(1).isSymbol("(")) {
            next();
            ExprPtr e = wrap(Expr::Kind::InQuery, negated);
            e->query = parseQuery();
            expectSymbol(")");
            finish(*e);
            return e;
        }
        next();
        ExprPtr e = wrap(Expr::Kind::InList, negated);
        do {
            e->args.push_back(parseExpr());
        } while (acceptSymbol(","));
        expectSymbol(")");
        finish(*e);
        return e;
    }
    if (accept("IS")) {
        // Here negation comes from NOT after IS, not from the NOT checked above. Another
        // identifier after IS is reported as unsupported; anything else is a missing NULL keyword.
        const bool isNot = accept("NOT");
        if (!accept("NULL")) {
            if (peek().kind == TokenKind::Identifier)
                unsupported("IS " + peek().text);
            throw OraError(908, "missing NULL keyword");
        }
        ExprPtr e = wrap(Expr::Kind::IsNull, isNot);
        finish(*e);
        return e;
    }
    return left;
}

ExprPtr Parser::parseAdditive() {
    ExprPtr left = parseMultiplicative();
    // Plus, minus and || share one level and associate left, so 'a' || 1 + 2 parses as ('a' || 1)
    // + 2.
    while (peek().isSymbol("+") || peek().isSymbol("-") || peek().isSymbol("||")) {
        const std::string op = next().text;
        left = binary(op, std::move(left), parseMultiplicative());
    }
    return left;
}

ExprPtr Parser::parseMultiplicative() {
    ExprPtr left = parseUnary();
    while (peek().isSymbol("*") || peek().isSymbol("/")) {
        const std::string op = next().text;
        left = binary(op, std::move(left), parseUnary());
    }
    return left;
}

ExprPtr Parser::parseUnary() {
    // The sign binds tighter than * and /, so -a*b parses as (-a)*b.
    if (peek().isSymbol("-") || peek().isSymbol("+")) {
        const Token& start = next();
        ExprPtr e = make(Expr::Kind::Unary, start);
        e->text = start.text;
        e->args.push_back(parseUnary());
        finish(*e);
        return e;
    }
    return parsePrimary();
}

ExprPtr Parser::parsePrimary() {
    // t stays valid after next() because tokens_ never changes.
    const Token& t = peek();
    switch (t.kind) {
    case TokenKind::Number: {
        next();
        ExprPtr e = make(Expr::Kind::Number, t);
        e->text = t.text;
        return e;
    }
    case TokenKind::String: {
        next();
        // Oracle: a zero-length text is null
        ExprPtr e = make(t.text.empty() ? Expr::Kind::Null : Expr::Kind::String, t);
        e->text = t.text;
        return e;
    }
    case TokenKind::Bind: {
        next();
        ExprPtr e = make(Expr::Kind::Bind, t);
        e->text = t.text;
        return e;
    }
    case TokenKind::QuotedIdentifier:
        return parseNameOrCall(t);
    case TokenKind::Symbol:
        // A parenthesis holds either a subquery or exactly one expression; a comma inside is
        // rejected.
        if (t.isSymbol("(")) {
            const Token& start = next();
            if (startsQuery()) {
                ExprPtr e = make(Expr::Kind::Subquery, start);
                e->query = parseQuery();
                expectSymbol(")");
                finish(*e);
                return e;
            }
            ExprPtr inner = parseExpr();
            if (peek().isSymbol(","))
                unsupported("expression list");
            expectSymbol(")");
            // keep the parentheses in the source span (select-list names)
            inner->begin = start.begin;
            inner->end = lastEnd_;
            return inner;
        }
        missingExpression();
    case TokenKind::Identifier:
        break;
    default:
        missingExpression();
    }
    // identifiers and keywords
    if (t.is("NULL")) {
        next();
        return make(Expr::Kind::Null, t);
    }
    if (t.is("CASE"))
        return parseCase(next());
    // The trailing %c makes any extra character count as a sixth conversion, so n is 6 and the
    // literal is rejected. The month must be 1 to 12 and the day 1 to 31 before it becomes a day
    // number.
    if (t.is("DATE") && peek(1).kind == TokenKind::String) {
        const Token& start = next();
        const Token& lit = next();
        int y = 0, m = 0, d = 0;
        char dash1 = 0, dash2 = 0;
        char extra = 0;
        const int n =
            std::sscanf(lit.text.c_str(), "%d%c%d%c%d%c", &y, &dash1, &m, &dash2, &d, &extra);
        if (n != 5 || dash1 != '-' || dash2 != '-' || m < 1 || m > 12 || d < 1 || d > 31)
            throw OraError(1861, "literal does not match format string");
        ExprPtr e = make(Expr::Kind::Date, start);
        e->dayValue = SqlText::dayNumber(y, m, d);
        finish(*e);
        return e;
    }
    if ((t.is("TIMESTAMP") || t.is("INTERVAL")) && peek(1).kind == TokenKind::String)
        unsupported(t.text + " literal");
    if (t.is("PRIOR"))
        unsupported("CONNECT BY");
    if (t.is("EXISTS"))
        return parsePredicate();
    // Reserved words cannot start an expression, except for the listed pseudo-columns, which fall
    // through to name parsing.
    if (isReserved(t.text) && !t.is("USER") && !t.is("SYSDATE") && !t.is("ROWID") &&
        !t.is("ROWNUM") && !t.is("LEVEL") && !t.is("UID"))
        missingExpression();
    return parseNameOrCall(t);
}

ExprPtr Parser::parseCase(const Token& start) {
    ExprPtr e = make(Expr::Kind::Case, start);
    // Argument layout: an optional operand (hasOperand), then WHEN and THEN pairs, then the ELSE
    // value (hasElse). For example, CASE x WHEN 1 THEN 'a' ELSE 'b' END gives args [x, 1, 'a',
    // 'b'].
    if (!peek().is("WHEN")) {
        e->hasOperand = true;
        e->args.push_back(parseExpr());
    }
    if (!peek().is("WHEN"))
        throw OraError(905, "missing keyword");
    while (accept("WHEN")) {
        e->args.push_back(parseExpr());
        expect("THEN");
        e->args.push_back(parseExpr());
    }
    if (accept("ELSE")) {
        e->hasElse = true;
        e->args.push_back(parseExpr());
    }
    expect("END");
    finish(*e);
    return e;
}

ExprPtr Parser::parseNameOrCall(const Token& start) {
    ExprPtr e = make(Expr::Kind::Name, start);
    e->parts = parseDottedName();
    // A name followed by (+) is an outer-join column reference and cannot also be a call.
    if (peek().kind == TokenKind::OuterJoinMark) {
        next();
        e->outerMark = true;
        finish(*e);
        return e;
    }
    if (peek().isSymbol("(")) {
        next();
        e->kind = Expr::Kind::Call;
        const std::string& fn = e->parts.back().name;
        // The check applies only to an unquoted one-part CAST, EXTRACT or TRIM. It looks one or
        // two tokens past the opening parenthesis for forms like CAST(x AS ...), TRIM(LEADING ...)
        // or TRIM('x' FROM ...).
        if (e->parts.size() == 1 && !e->parts[0].quoted &&
            (fn == "CAST" || fn == "EXTRACT" || fn == "TRIM") &&
            (peek(1).is("AS") || peek(1).is("FROM") || peek().is("LEADING") ||
             peek().is("TRAILING") || peek().is("BOTH") || peek(2).is("FROM")))
            unsupported(fn + " with keywords");
        if (!peek().isSymbol(")")) {
            if (accept("DISTINCT") || accept("UNIQUE"))
                e->distinct = true;
            else
                accept("ALL");
            // The star becomes an argument only when ')' follows it immediately, as in COUNT(*).
            if (peek().isSymbol("*") && peek(1).isSymbol(")")) {
                const Token& star = next();
                e->args.push_back(make(Expr::Kind::Star, star));
            } else {
                do {
                    if (peek().isName() && peek(1).isSymbol("=>"))
                        unsupported("named arguments");
                    e->args.push_back(parseExpr());
                } while (acceptSymbol(","));
            }
        }
        expectSymbol(")");
        // The checks after the closing parenthesis reject window and KEEP or WITHIN clauses
        // instead of leaving them unconsumed.
        if (peek().is("OVER"))
            unsupported("analytic functions (OVER)");
        if (peek().is("KEEP") || peek().is("WITHIN"))
            unsupported("aggregate " + peek().text + " clause");
    }
    finish(*e);
    return e;
}

} // namespace norva::server::translator
