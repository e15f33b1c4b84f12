#pragma once

// The contract between the Oracle-dialect translator and the runtime that
// executes its output on SQLite. The translator is pure: text + catalog in,
// a Translation out (or an OraError thrown). The runtime caches translations
// by statement text and never parses a text twice.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva::server {

enum class ColumnType { Unknown, Number, Text, Date, Blob };

// ---------------------------------------------------------------- catalog

struct CatalogColumn {
    std::string name;     // as stored: upper case unless created quoted
    ColumnType type = ColumnType::Unknown;
    int length = 0;       // VARCHAR2/CHAR length in characters, 0 when none
    bool notNull = false;
    int precision = 0;    // NUMBER(p[, s]): digits, 0 when not declared
    int scale = -1;       // NUMBER(p[, s]) and integer types: decimals kept, -1 when free
};

struct CatalogTable {
    std::string schema;   // NORVA, NORVA_FIS, ...
    std::string name;     // VISITANTE
    std::string physical; // SQLite table name, e.g. NORVA_PEC$VISITANTE
    std::vector<CatalogColumn> columns;
};

// A server routine callable from SQL (function) or from PL/SQL (procedure).
struct CatalogRoutine {
    std::string qualified; // NORVA.PKG_NORVA.GET_EMPRESA
    std::string sqlName;   // name registered with SQLite: NORVA$PKG_NORVA$GET_EMPRESA
    int minArgs = 0;
    int maxArgs = 0;
    bool procedure = false;
    ColumnType returns = ColumnType::Unknown;
};

class Catalog {
public:
    virtual ~Catalog() = default;
    // Names are given upper-cased (unless they came quoted). nullptr when absent.
    virtual const CatalogTable* findTable(const std::string& schema,
                                          const std::string& name) const = 0;
    // parts: the dotted name split, upper-cased: {"NORVA","PKG_NORVA","GET_EMPRESA"},
    // {"NORVA","SO_NUMERO"} or {"RAISE_APPLICATION_ERROR"}. nullptr when no routine has it.
    virtual const CatalogRoutine* findRoutine(const std::vector<std::string>& parts) const = 0;
    virtual bool isSchema(const std::string& name) const = 0;
    // Schema for unqualified table names (DUAL is always known, in any schema).
    virtual std::string currentSchema() const = 0;
};

// ------------------------------------------------------------ translation

enum class StatementKind {
    Select,
    Insert,
    Update,
    Delete,
    Ddl,
    Block, // anonymous PL/SQL block
    Commit,
    Rollback,
    Savepoint,
    RollbackToSavepoint,
    SetRole,
};

struct ResultColumn {
    ResultColumn() = default;
    ResultColumn(std::string n, ColumnType t = ColumnType::Unknown, int s = 0, std::string bind = {})
        : name(std::move(n)), type(t), size(s), typeFromBind(std::move(bind)) {}

    std::string name;                       // the name Oracle would report
    ColumnType type = ColumnType::Unknown;  // inferred; Unknown when the translator cannot tell
    int size = 0;                           // text width when known (VARCHAR2(n), RPAD(x, n))
    // When the type follows a bind (`:D`, `:D + 0.99999`, NVL(:D, ...)): that bind's name; the
    // runtime reports Date when the value bound there is a date.
    std::string typeFromBind;
};

struct ConstraintInfo {
    enum class Kind { PrimaryKey, Unique, Check, ForeignKey, NotNull };
    Kind kind = Kind::Check;
    std::string name;                 // Oracle constraint name (generated SYS_Cnnnn style when unnamed)
    std::vector<std::string> columns; // upper-cased column names
};

struct DdlAction {
    enum class Kind {
        CreateTable,
        DropTable,
        CreateIndex,
        DropIndex,
        CreateSequence,
        DropSequence,
        Comment,
    };
    Kind kind = Kind::CreateTable;
    std::string schema;                // owner of the object
    std::string name;                  // object name (upper-cased unless quoted)
    std::vector<std::string> sqlite;   // SQLite statements that do the work, in order
    // CreateTable: table-level metadata the runtime records for error texts.
    std::string table;                 // for CreateIndex/Comment: the table the object belongs to
    std::vector<ConstraintInfo> constraints;
    bool uniqueIndex = false;
    // CreateSequence
    double start = 1;
    double increment = 1;
    std::optional<double> minValue;
    std::optional<double> maxValue;
    bool cycle = false;
    // Comment: on table (column empty) or column
    std::string column;
    std::string comment;
};

struct Block; // below

struct Translation {
    StatementKind kind = StatementKind::Select;
    std::string sql; // SQLite text for Select/Insert/Update/Delete; binds written as ?1, ?2, ...
    // Bind names in the order of ?1..?N, upper-cased, without the colon ("1" for :1).
    // A name used twice in the text appears once.
    std::vector<std::string> params;
    std::vector<ResultColumn> columns; // Select: one per output column when known (may be empty)
    // Insert/Update/Delete: the catalog table written (schema + name), for hooks and messages.
    std::string targetSchema;
    std::string targetTable;
    // True when the statement references a sequence's NEXTVAL/CURRVAL and produces at most
    // one row per step (SELECT, INSERT ... VALUES): the runtime then returns the same NEXTVAL
    // for every reference within one row.
    bool usesSequence = false;
    std::vector<DdlAction> ddl;        // Ddl
    std::shared_ptr<Block> block;      // Block
    std::string savepoint;             // Savepoint / RollbackToSavepoint
    std::string role;                  // SetRole
    std::string rolePassword;          // SetRole (never logged or shown)
};

// ------------------------------------------------------------- PL/SQL AST

struct PlStatement {
    enum class Kind {
        Sql,      // a DML or SELECT statement: `sql`
        Call,     // procedure call: `routine` with `args`
        Commit,
        Rollback,
        Null,
        Block,    // nested BEGIN ... END
    };
    Kind kind = Kind::Null;
    std::shared_ptr<Translation> sql;   // Sql
    const CatalogRoutine* routine = nullptr; // Call (points into the catalog, which outlives it)
    std::string routineName;            // Call: qualified, upper-cased
    // Call: the argument expressions as one SELECT whose columns are the arguments in order
    // (nullptr when the call has no arguments). Its params are bind names of the block.
    std::shared_ptr<Translation> args;
    std::shared_ptr<Block> block;       // Block
    int line = 0;                       // 1-based line of the statement in the block text
};

struct ExceptionHandler {
    bool others = false;           // WHEN OTHERS
    std::vector<int> oraCodes;     // named exceptions turned into ORA codes (NO_DATA_FOUND = 1403, ...)
    std::vector<PlStatement> body;
};

struct Block {
    std::vector<PlStatement> body;
    std::vector<ExceptionHandler> handlers; // in order; empty when the block has no EXCEPTION part
    std::vector<std::string> params;        // every bind name used anywhere in the block
};

// Translate one statement (without its trailing ';' for SQL; a block keeps its own END;).
// Throws OraError for syntax errors, unknown identifiers, unsupported constructs (ORA-03001
// naming the construct) and the outer-join restrictions.
Translation translate(std::string_view text, const Catalog& catalog);

} // namespace norva::server
