#pragma once

// The small syntax tree the parser builds and the writer turns into SQLite SQL.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace norva::server::translator {

struct Ident {
    std::string name; // upper-cased unless quoted
    bool quoted = false;
    bool operator==(const Ident&) const = default;
};

struct Query;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using QueryPtr = std::unique_ptr<Query>;

struct Expr {
    enum class Kind {
        Name,   // parts, outerMark
        Call,   // parts(args), distinct
        String, // text
        Number, // text
        Null,
        Date,     // DATE 'yyyy-mm-dd': dayValue
        Bind,     // text = bind name
        Unary,    // text = "-", "+" or "NOT"; args[0]
        Binary,   // text = operator; args[0], args[1]
        Like,     // args: value, pattern [, escape]; negated
        Between,  // args: value, low, high; negated
        InList,   // args: value, items...; negated
        InQuery,  // args[0] IN query; negated
        IsNull,   // args[0]; negated = IS NOT NULL
        Exists,   // query
        Case,     // args: [operand] (when, then)... [else]
        Subquery, // scalar subquery
        Star,     // COUNT(*)
    };
    Kind kind = Kind::Null;
    std::vector<Ident> parts;
    bool outerMark = false;
    std::string text;
    std::vector<ExprPtr> args;
    bool distinct = false;
    bool negated = false;
    bool hasOperand = false; // Case
    bool hasElse = false;    // Case
    double dayValue = 0;
    QueryPtr query;
    std::size_t begin = 0; // source span
    std::size_t end = 0;
    int line = 1;
    int column = 1;
};

struct SelectItem {
    ExprPtr expr; // null for * and t.*
    bool star = false;
    std::vector<Ident> starQualifier; // t.* -> {t}
    std::optional<Ident> alias;
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct TableRef {
    std::vector<Ident> name; // schema.table or table
    QueryPtr sub;            // inline view
    std::optional<Ident> alias;
    int line = 1;
    int column = 1;
};

struct JoinClause {
    std::string type; // "JOIN", "LEFT JOIN", "RIGHT JOIN", "FULL JOIN", "CROSS JOIN"
    TableRef ref;
    ExprPtr on;
};

struct FromTerm {
    TableRef ref;
    std::vector<JoinClause> joins;
};

struct OrderItem {
    ExprPtr expr;
    bool desc = false;
    enum class Nulls { Default, First, Last } nulls = Nulls::Default;
};

struct SelectCore {
    QueryPtr paren; // a parenthesised query used as a set-operator branch
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<FromTerm> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
};

struct Query {
    std::vector<SelectCore> branches;
    std::vector<std::string> ops; // between branches: UNION, UNION ALL, INTERSECT, MINUS
    std::vector<OrderItem> orderBy;
};

// Where a name starts in the text: line and column, 1-based.
using Position = std::pair<int, int>;

struct InsertStmt {
    TableRef table;
    std::vector<Ident> columns;
    std::vector<Position> columnAt;
    std::vector<ExprPtr> values;
    QueryPtr select;
};

struct UpdateStmt {
    TableRef table;
    std::vector<std::pair<Ident, ExprPtr>> sets;
    std::vector<Position> setAt;
    ExprPtr where;
};

struct DeleteStmt {
    TableRef table;
    ExprPtr where;
};

} // namespace norva::server::translator
