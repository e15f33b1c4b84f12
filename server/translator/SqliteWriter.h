#pragma once

#include "server/Translation.h"
#include "server/translator/Ast.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norva::server::translator {

// The one place that writes SQLite SQL: resolves names against the catalog, gives Oracle's
// semantics through the ora_* functions, rewrites (+) outer joins into LEFT JOINs and names
// every result column as Oracle would.
class SqliteWriter {
public:
    SqliteWriter(const Catalog& catalog, std::string_view text);

    Translation select(const Query& query);
    Translation insert(const InsertStmt& stmt);
    Translation update(const UpdateStmt& stmt);
    Translation remove(const DeleteStmt& stmt);
    // A SELECT with no FROM whose columns are the given expressions (procedure arguments).
    Translation values(const std::vector<ExprPtr>& exprs);
    // An expression over the columns of one table, written unqualified (CHECK, index keys).
    std::string tableExpression(const Expr& expr, const CatalogTable& table);
    // Where the last name or table looked up by the writer starts in the text (1-based): the
    // position an error raised while writing points at.
    int errorLine() const { return errorLine_; }
    int errorColumn() const { return errorColumn_; }

private:
    struct Typed {
        Typed(std::string sql_ = {}, ColumnType type_ = ColumnType::Unknown, int size_ = 0,
              std::string columnName_ = {})
            : sql(std::move(sql_)), type(type_), size(size_), columnName(std::move(columnName_)) {}
        std::string sql;
        ColumnType type = ColumnType::Unknown;
        int size = 0;
        std::string columnName; // set for plain column references and pseudo-columns
        // When the type is Unknown but follows a bind (:D, :D + 1, NVL(:D, ...)): its name.
        std::string fromBind;
    };

    struct Source {
        std::string alias;   // the name Oracle matches qualifiers against; empty: none
        std::string sqlName; // the qualifier written for SQLite (invented for unaliased views)
        std::string schema;  // tables: for schema.table.column
        std::string table;
        bool explicitAlias = false;
        bool isTable = false;
        bool qualify = true; // write column references as "alias"."col"
        bool columnsKnown = true;
        std::vector<ResultColumn> columns;
        std::string fromSql;
    };

    struct Scope {
        std::vector<Source> sources;
        const Scope* parent = nullptr;
        const std::vector<ResultColumn>* outputs = nullptr; // select-list names for ORDER BY
    };

    enum class Clause { Select, Where, On, GroupBy, Having, OrderBy, Value };

    struct Ctx {
        const Scope* scope = nullptr;
        Clause clause = Clause::Value;
    };

    struct Resolution {
        enum class Kind { None, Column, RowId } kind = Kind::None;
        const Source* source = nullptr;
        std::size_t index = 0; // in the scope's sources
        int depth = 0;         // 0: this query block; 1: the enclosing one, ...
        ResultColumn column;
    };

    struct QueryOut {
        std::string sql;
        std::vector<ResultColumn> columns;
        bool columnsKnown = true;
    };

    QueryOut writeQuery(const Query& q, const Scope* parent);
    QueryOut writeBranch(const SelectCore& core, const Scope* parent, const Query* orderOwner);
    std::string writeOrderBy(const std::vector<OrderItem>& items, const Ctx& ctx,
                             const std::vector<ResultColumn>& outputs, bool compound);
    Source makeSource(const TableRef& ref, const Scope* parent);
    const CatalogTable& findTable(const std::vector<Ident>& name, int line, int column);

    Resolution resolve(const std::vector<Ident>& parts, const Scope& scope) const;
    Typed emit(const Expr& e, const Ctx& ctx);
    Typed emitName(const Expr& e, const Ctx& ctx);
    Typed emitCall(const Expr& e, const Ctx& ctx);
    Typed emitBuiltin(const std::string& name, const Expr& e, const Ctx& ctx, bool& found);
    std::string coerced(const Expr& e, const Typed& t, ColumnType target, const Ctx& ctx);
    Typed arithmetic(const std::string& op, const Typed& l, const Typed& r);
    // The value written into a column: converted to its type, rounded to a NUMBER's scale.
    std::string stored(const Expr* e, const Typed& v, const CatalogColumn& target, const Ctx& ctx);
    std::string bind(const std::string& name);
    std::string selectItemName(const SelectItem& item, const Typed& t) const;

    void checkGrouping(const Expr& e, const std::vector<std::string>& groups, const Ctx& ctx,
                       int code, const char* message);
    bool hasAggregate(const Expr& e) const;

    const Catalog& catalog_;
    std::string_view text_;
    std::vector<std::string> params_;
    bool usesSequence_ = false;
    int inventedViews_ = 0;
    int errorLine_ = 0;
    int errorColumn_ = 0;
};

} // namespace norva::server::translator
