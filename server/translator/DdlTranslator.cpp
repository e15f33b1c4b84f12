/*
 * Translates Oracle DDL (CREATE TABLE, CREATE [UNIQUE|BITMAP] INDEX, CREATE SEQUENCE, DROP and
 * COMMENT ON) into DdlAction records, most of which carry the SQLite statements to run.
 * translate() dispatches on the leading keywords, and each helper reads the rest of its statement
 * from the shared Parser. Helpers check names against the Catalog and raise Oracle error numbers
 * through OraError. Every table and index is stored in SQLite under a physical name of the form
 * schema$name. CREATE TABLE reads all columns before it writes CHECK expressions, so those
 * expressions can be resolved against the finished table.
 */
#include "server/translator/DdlTranslator.h"

#include "server/OraError.h"
#include "server/translator/SqlText.h"
#include "server/translator/SqliteWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace norva::server::translator {

namespace {

// Joins the items with ", " and no trailing separator; an empty vector gives an empty string.
std::string joinList(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i > 0 ? ", " : "") + items[i];
    return out;
}

// Oracle names unnamed constraints SYS_Cnnnnnn; derive the number from the table so the same
// script always gives the same names.
std::string systemName(const std::string& schema, const std::string& table, std::size_t index) {
    // A multiply-and-xor hash over "schema.table#index" in 32-bit unsigned arithmetic, so the same
    // table and constraint position always give the same name.
    std::uint32_t h = 2166136261u;
    for (char c : schema + "." + table + "#" + std::to_string(index)) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    char buf[16];
    // The hash is reduced to seven digits and zero-padded, so a remainder of 42 gives
    // "SYS_C0000042"; two constraints can still collide on the same name.
    std::snprintf(buf, sizeof buf, "SYS_C%07u", static_cast<unsigned>(h % 10000000u));
    return buf;
}

// Maps an Oracle type keyword to the catalog's coarse column type; any name not listed gives
// Unknown, which createTable rejects with ORA-00902.
ColumnType typeOf(const std::string& t) {
    if (t == "NUMBER" || t == "INTEGER" || t == "INT" || t == "SMALLINT" || t == "FLOAT" ||
        t == "DECIMAL" || t == "NUMERIC" || t == "BINARY_DOUBLE" || t == "BINARY_FLOAT" ||
        t == "REAL")
        return ColumnType::Number;
    if (t == "VARCHAR2" || t == "VARCHAR" || t == "CHAR" || t == "NVARCHAR2" || t == "NCHAR" ||
        t == "CLOB" || t == "NCLOB" || t == "LONG")
        return ColumnType::Text;
    if (t == "DATE" || t == "TIMESTAMP")
        return ColumnType::Date;
    if (t == "BLOB" || t == "RAW")
        return ColumnType::Blob;
    return ColumnType::Unknown;
}

// Only these types have their precision and scale range-checked and recorded in the catalog.
bool isDecimal(const std::string& t) {
    return t == "NUMBER" || t == "DECIMAL" || t == "NUMERIC";
}

// Types whose first size argument becomes a character-length CHECK constraint.
bool hasLengthLimit(const std::string& t) {
    return t == "VARCHAR2" || t == "VARCHAR" || t == "CHAR" || t == "NVARCHAR2" || t == "NCHAR";
}

// One parsed column: its catalog entry, the type text for the SQLite declaration, and an optional
// parenthesised DEFAULT expression, left empty when no DEFAULT is given.
struct ColumnDef {
    CatalogColumn column;
    std::string declared; // type as written for SQLite
    std::string defaultSql;
};

} // namespace

DdlTranslator::DdlTranslator(Parser& parser, const Catalog& catalog)
    : p_(parser), catalog_(catalog) {}

// Reads [schema.]name and returns {schema, name}; a bare name takes the catalog's current schema,
// and three or more parts raise ORA-00933.
std::pair<std::string, std::string> DdlTranslator::objectName() {
    std::vector<Ident> parts = p_.parseDottedName();
    if (parts.size() > 2)
        throw OraError(933, "SQL command not properly ended");
    if (parts.size() == 2)
        return {parts[0].name, parts[1].name};
    return {catalog_.currentSchema(), parts[0].name};
}

// For example, schema HR and name EMP give "HR$EMP", the name the object has in SQLite.
std::string DdlTranslator::physical(const std::string& schema, const std::string& name) const {
    return schema + "$" + name;
}

// Reads a parenthesised, comma-separated list of identifiers; the list must hold at least one
// name.
std::vector<std::string> DdlTranslator::columnList() {
    std::vector<std::string> cols;
    p_.expectSymbol("(");
    do {
        cols.push_back(p_.parseIdent().name);
    } while (p_.acceptSymbol(","));
    p_.expectSymbol(")");
    return cols;
}

// Consumes trailing clauses up to the statement end, tracking parenthesis depth so that a
// statement end inside nested parentheses does not stop the scan; it also stops at the End token,
// and an AS at top level is reported as unsupported CTAS.
void DdlTranslator::skipToEnd() {
    // storage, tablespace and logging clauses mean nothing here
    int depth = 0;
    while (!(depth == 0 && p_.atStatementEnd())) {
        const Token& t = p_.next();
        if (t.kind == TokenKind::End)
            break;
        if (t.isSymbol("("))
            ++depth;
        else if (t.isSymbol(")"))
            --depth;
        else if (depth == 0 && t.is("AS"))
            Parser::unsupported("CREATE TABLE ... AS SELECT");
    }
}

// Each branch appends exactly one DdlAction; the statement must then be fully consumed, or
// expectStatementEnd raises its error.
Translation DdlTranslator::translate() {
    Translation t;
    t.kind = StatementKind::Ddl;
    if (p_.accept("CREATE")) {
        // For CREATE OR REPLACE X, peek(2) is X, so the message names the object kind.
        if (p_.peek().is("OR"))
            Parser::unsupported("CREATE OR REPLACE " + p_.peek(2).text);
        if (p_.peek().is("GLOBAL") || p_.peek().is("PRIVATE"))
            Parser::unsupported("CREATE " + p_.peek().text + " TEMPORARY TABLE");
        if (p_.accept("TABLE")) {
            auto [schema, name] = objectName();
            t.ddl.push_back(createTable(schema, name));
        } else if (p_.peek().is("UNIQUE") || p_.peek().is("BITMAP") || p_.peek().is("INDEX")) {
            bool unique = false;
            if (p_.accept("UNIQUE"))
                unique = true;
            else
                p_.accept("BITMAP");
            p_.expect("INDEX");
            t.ddl.push_back(createIndex(unique));
        } else if (p_.accept("SEQUENCE")) {
            t.ddl.push_back(createSequence());
        } else {
            Parser::unsupported("CREATE " + p_.peek().text);
        }
    } else if (p_.accept("DROP")) {
        t.ddl.push_back(drop());
    } else if (p_.accept("COMMENT")) {
        t.ddl.push_back(comment());
    } else {
        Parser::unsupported(p_.peek().text + " " + p_.peek(1).text);
    }
    p_.expectStatementEnd();
    return t;
}

// Builds a CREATE TABLE action: it parses column and table-level constraints in one pass, records
// them in a.constraints, then emits one SQLite CREATE TABLE whose body lists the column lines
// first, then the length and precision checks, then the constraints in source order.
DdlAction DdlTranslator::createTable(const std::string& schema, const std::string& name) {
    // An existing table of the same schema and name raises ORA-00955 before any tokens of the body
    // are read.
    if (catalog_.findTable(schema, name) != nullptr)
        throw OraError(955, "name is already used by an existing object");
    DdlAction a;
    a.kind = DdlAction::Kind::CreateTable;
    a.schema = schema;
    a.name = name;
    a.table = name;

    std::vector<ColumnDef> columns;
    std::vector<std::string> tableConstraints;                // SQLite text, after the columns
    std::vector<ExprPtr> checks;                              // kept alive until written
    std::vector<std::pair<std::size_t, const Expr*>> checkAt; // constraint index, expression
    // Key columns from both the column and the table form, in order; used to force NOT NULL and to
    // check that each key column is declared.
    std::vector<std::string> primaryKey;

    // An unnamed constraint is numbered by its position in a.constraints, NOT NULL included, so
    // reordering columns changes system names; the given name is reset so it applies to only one
    // constraint.
    auto nameFor = [&](std::optional<std::string>& given) {
        std::string n = given ? *given : systemName(schema, name, a.constraints.size());
        given.reset();
        return n;
    };
    // The returned reference points into a.constraints and is only good until the next push_back.
    auto addConstraint = [&](ConstraintInfo::Kind kind, std::optional<std::string>& given,
                             std::vector<std::string> cols) -> ConstraintInfo& {
        ConstraintInfo c;
        c.kind = kind;
        c.name = nameFor(given);
        c.columns = std::move(cols);
        a.constraints.push_back(std::move(c));
        return a.constraints.back();
    };
    // Parses the target after REFERENCES: the table becomes its physical name, the column list is
    // optional, and only ON DELETE CASCADE or ON DELETE SET NULL are accepted.
    auto references = [&]() {
        auto [rs, rt] = objectName();
        std::string sql = " REFERENCES " + SqlText::quoteIdent(physical(rs, rt));
        if (p_.peek().isSymbol("(")) {
            std::vector<std::string> q;
            for (const auto& c : columnList())
                q.push_back(SqlText::quoteIdent(c));
            sql += " (" + joinList(q) + ")";
        }
        if (p_.accept("ON")) {
            p_.expect("DELETE");
            if (p_.accept("CASCADE")) {
                sql += " ON DELETE CASCADE";
            } else {
                p_.expect("SET");
                p_.expect("NULL");
                sql += " ON DELETE SET NULL";
            }
        }
        return sql;
    };
    auto quotedList = [](const std::vector<std::string>& cols) {
        std::vector<std::string> q;
        for (const auto& c : cols)
            q.push_back(SqlText::quoteIdent(c));
        return joinList(q);
    };
    // Skips constraint state keywords in any order and a USING INDEX clause; the clause runs until
    // a comma or closing parenthesis at its own level, with nested parenthesised groups skipped
    // whole.
    auto skipConstraintState = [&]() {
        while (p_.accept("ENABLE") || p_.accept("DISABLE") || p_.accept("VALIDATE") ||
               p_.accept("NOVALIDATE") || p_.accept("DEFERRABLE") || p_.accept("RELY")) {
        }
        if (p_.peek().is("USING") && p_.peek(1).is("INDEX")) {
            p_.next();
            p_.next();
            while (!p_.peek().isSymbol(",") && !p_.peek().isSymbol(")") &&
                   p_.peek().kind != TokenKind::End) {
                if (p_.peek().isSymbol("(")) {
                    int depth = 0;
                    do {
                        if (p_.peek().isSymbol("("))
                            ++depth;
                        else if (p_.peek().isSymbol(")"))
                            --depth;
                        p_.next();
                    } while (depth > 0 && p_.peek().kind != TokenKind::End);
                } else {
                    p_.next();
                }
            }
        }
    };

    // Each pass of this loop reads one table-level constraint or one column definition.
    p_.expectSymbol("(");
    do {
        std::optional<std::string> constraintName;
        if (p_.accept("CONSTRAINT"))
            constraintName = p_.parseIdent().name;
        if (p_.accept("PRIMARY")) {
            p_.expect("KEY");
            auto cols = columnList();
            addConstraint(ConstraintInfo::Kind::PrimaryKey, constraintName, cols);
            primaryKey.insert(primaryKey.end(), cols.begin(), cols.end());
            tableConstraints.push_back("CONSTRAINT " +
                                       SqlText::quoteIdent(a.constraints.back().name) +
                                       " PRIMARY KEY (" + quotedList(cols) + ")");
            skipConstraintState();
            continue;
        }
        if (p_.accept("UNIQUE")) {
            auto cols = columnList();
            addConstraint(ConstraintInfo::Kind::Unique, constraintName, cols);
            tableConstraints.push_back("CONSTRAINT " +
                                       SqlText::quoteIdent(a.constraints.back().name) +
                                       " UNIQUE (" + quotedList(cols) + ")");
            skipConstraintState();
            continue;
        }
        if (p_.accept("CHECK")) {
            p_.expectSymbol("(");
            checks.push_back(p_.parseExpr());
            p_.expectSymbol(")");
            addConstraint(ConstraintInfo::Kind::Check, constraintName, {});
            checkAt.emplace_back(a.constraints.size() - 1, checks.back().get());
            tableConstraints.emplace_back(); // filled once all columns are known
            skipConstraintState();
            continue;
        }
        if (p_.accept("FOREIGN")) {
            p_.expect("KEY");
            auto cols = columnList();
            addConstraint(ConstraintInfo::Kind::ForeignKey, constraintName, cols);
            const std::string cname = a.constraints.back().name;
            p_.expect("REFERENCES");
            const std::string refs = references();
            tableConstraints.push_back("CONSTRAINT " + SqlText::quoteIdent(cname) +
                                       " FOREIGN KEY (" + quotedList(cols) + ")" + refs);
            skipConstraintState();
            continue;
        }
        // CONSTRAINT name must be followed by one of the four table constraint kinds above;
        // otherwise ORA-00902.
        if (constraintName)
            throw OraError(902, "invalid datatype");

        // a column
        ColumnDef def;
        def.column.name = p_.parseIdent().name;
        // The type must be an identifier token, so a missing type such as "(a, b NUMBER)" fails
        // here.
        if (p_.peek().kind != TokenKind::Identifier)
            throw OraError(902, "invalid datatype");
        std::string type = p_.next().text;
        // DOUBLE PRECISION is two tokens; it is folded into FLOAT before the type lookup.
        if (type == "DOUBLE" && p_.accept("PRECISION"))
            type = "FLOAT";
        def.column.type = typeOf(type);
        if (def.column.type == ColumnType::Unknown)
            throw OraError(902, "invalid datatype");
        // RAW is declared as BLOB, and its size argument is dropped below.
        std::string declared = type == "RAW" ? "BLOB" : type;
        if (type == "TIMESTAMP")
            Parser::unsupported("TIMESTAMP columns");
        // A size such as VARCHAR2(20 CHAR) or NUMBER(10,-2): the first number sets length or
        // precision, the optional second sets scale, and BYTE or CHAR is accepted once and
        // ignored.
        if (p_.acceptSymbol("(")) {
            // NUMBER(*, s) has Oracle's largest precision
            std::string size = p_.acceptSymbol("*") ? "38" : p_.next().text;
            const int first = std::atoi(size.c_str());
            int second = 0;
            if (p_.acceptSymbol(",")) {
                const bool negative = p_.acceptSymbol("-");
                // The minus is a separate token, so NUMBER(5,-2) gives second = -2 and size
                // "5,-2".
                second = std::atoi(p_.next().text.c_str()) * (negative ? -1 : 1);
                size += "," + std::to_string(second);
            }
            if (!p_.accept("BYTE"))
                p_.accept("CHAR");
            p_.expectSymbol(")");
            // The size text is kept in the SQLite type, as in NUMBER(10,2), so the declaration
            // still reads as written.
            if (type != "RAW")
                declared += "(" + size + ")";
            if (hasLengthLimit(type))
                def.column.length = first;
            // For example, NUMBER(10,2) records precision 10 and scale 2; precision 0 or 39 raises
            // ORA-01727, and scale 128 raises ORA-01728.
            if (isDecimal(type)) {
                if (first < 1 || first > 38)
                    throw OraError(1727, "numeric precision specifier is out of range (1 to 38)");
                if (second < -84 || second > 127)
                    throw OraError(1728, "numeric scale specifier is out of range (-84 to 127)");
                def.column.precision = first;
                def.column.scale = second;
            }
        } else if (type == "CHAR" || type == "NCHAR") {
            // CHAR and NCHAR without a size hold one character, so a length check of 1 is added
            // later.
            def.column.length = 1;
        } else if (type == "INTEGER" || type == "INT" || type == "SMALLINT") {
            def.column.scale = 0; // Oracle's NUMBER(38)
        }
        def.declared = declared;
        // The default is written against an empty CatalogTable, so it is resolved without the
        // columns of the table being created.
        if (p_.accept("DEFAULT")) {
            ExprPtr d = p_.parseExpr();
            CatalogTable none;
            SqliteWriter writer(catalog_, p_.text());
            def.defaultSql = "(" + writer.tableExpression(*d, none) + ")";
        }
        // column constraints
        while (true) {
            if (p_.accept("CONSTRAINT"))
                constraintName = p_.parseIdent().name;
            // NOT NULL adds a named NotNull constraint, which takes a system name index like any
            // other.
            if (p_.peek().is("NOT") && p_.peek(1).is("NULL")) {
                p_.next();
                p_.next();
                def.column.notNull = true;
                addConstraint(ConstraintInfo::Kind::NotNull, constraintName, {def.column.name});
            } else if (p_.accept("NULL")) {
                // A plain NULL drops any pending constraint name, so CONSTRAINT x NULL names
                // nothing.
                constraintName.reset();
            } else if (p_.accept("PRIMARY")) {
                p_.expect("KEY");
                addConstraint(ConstraintInfo::Kind::PrimaryKey, constraintName, {def.column.name});
                primaryKey.push_back(def.column.name);
                tableConstraints.push_back(
                    "CONSTRAINT " + SqlText::quoteIdent(a.constraints.back().name) +
                    " PRIMARY KEY (" + SqlText::quoteIdent(def.column.name) + ")");
            } else if (p_.accept("UNIQUE")) {
                addConstraint(ConstraintInfo::Kind::Unique, constraintName, {def.column.name});
                tableConstraints.push_back(
                    "CONSTRAINT " + SqlText::quoteIdent(a.constraints.back().name) + " UNIQUE (" +
                    SqlText::quoteIdent(def.column.name) + ")");
            } else if (p_.accept("CHECK")) {
                p_.expectSymbol("(");
                checks.push_back(p_.parseExpr());
                p_.expectSymbol(")");
                addConstraint(ConstraintInfo::Kind::Check, constraintName, {def.column.name});
                checkAt.emplace_back(a.constraints.size() - 1, checks.back().get());
                tableConstraints.emplace_back();
            } else if (p_.accept("REFERENCES")) {
                addConstraint(ConstraintInfo::Kind::ForeignKey, constraintName, {def.column.name});
                const std::string cname = a.constraints.back().name;
                tableConstraints.push_back("CONSTRAINT " + SqlText::quoteIdent(cname) +
                                           " FOREIGN KEY (" + SqlText::quoteIdent(def.column.name) +
                                           ")" + references());
            } else if (p_.accept("ENABLE") || p_.accept("DISABLE")) {
            } else {
                // A constraint name still pending here has no constraint after it, which raises
                // ORA-00902; with none pending, the column definition ends.
                if (constraintName)
                    throw OraError(902, "invalid datatype");
                break;
            }
        }
        // The duplicate check runs after the constraints have been parsed, so the error comes at
        // the end of the repeated column's definition.
        if (std::any_of(columns.begin(), columns.end(),
                        [&](const ColumnDef& c) { return c.column.name == def.column.name; }))
            throw OraError(957, "duplicate column name");
        columns.push_back(std::move(def));
    } while (p_.acceptSymbol(","));
    p_.expectSymbol(")");
    skipToEnd();

    CatalogTable table;
    table.schema = schema;
    table.name = name;
    table.physical = physical(schema, name);
    for (const auto& c : columns)
        table.columns.push_back(c.column);
    // Every key column must be a declared column, so PRIMARY KEY (x) with no column x raises
    // ORA-00904 naming x.
    for (const auto& pk : primaryKey)
        if (std::none_of(columns.begin(), columns.end(),
                         [&](const ColumnDef& c) { return c.column.name == pk; }))
            throw OraError(904, "\"" + pk + "\": invalid identifier");

    // Column lines; key columns always get NOT NULL whether or not it was written.
    std::vector<std::string> lines;
    for (const auto& c : columns) {
        const bool inKey =
            std::find(primaryKey.begin(), primaryKey.end(), c.column.name) != primaryKey.end();
        // INTEGER PRIMARY KEY would make the column SQLite's rowid, which fills in nulls
        std::string declared = inKey && c.declared == "INTEGER" ? "INT" : c.declared;
        std::string line = SqlText::quoteIdent(c.column.name) + " " + declared;
        if (!c.defaultSql.empty())
            line += " DEFAULT " + c.defaultSql;
        if (c.column.notNull || inKey)
            line += " NOT NULL";
        lines.push_back(line);
    }
    // For example, VARCHAR2(20) adds CHECK (length(col) <= 20) under the name ORA12899$col, one
    // per column with a length limit.
    for (const auto& c : columns)
        if (c.column.length > 0)
            lines.push_back("CONSTRAINT " + SqlText::quoteIdent("ORA12899$" + c.column.name) +
                            " CHECK (length(" + SqlText::quoteIdent(c.column.name) +
                            ") <= " + std::to_string(c.column.length) + ")");
    // NUMBER(p, s) holds at most p - s integer digits (values arrive rounded to s decimals)
    for (const auto& c : columns)
        if (c.column.precision > 0 && c.column.precision - c.column.scale < 38) {
            // For example, NUMBER(10,2) gives p - s = 8 and CHECK (col IS NULL OR abs(col) < 1e8);
            // NUMBER(5,-2) gives 1e7; a NUMBER without size has no precision and gets no check.
            const std::string col = SqlText::quoteIdent(c.column.name);
            lines.push_back("CONSTRAINT " + SqlText::quoteIdent("ORA01438$" + c.column.name) +
                            " CHECK (" + col + " IS NULL OR abs(" + col + ") < 1e" +
                            std::to_string(c.column.precision - c.column.scale) + ")");
        }
    // From here the writer resolves CHECK expressions against the finished table, so column
    // references in a check find every column, including those declared after the check.
    SqliteWriter writer(catalog_, p_.text());
    std::size_t checkIndex = 0;
    // Each empty entry is a CHECK placeholder; the placeholders and checkAt were pushed in the
    // same order, so the running index pairs them one to one.
    for (auto& tc : tableConstraints) {
        if (tc.empty()) {
            // ci selects the constraint whose name labels this CHECK.
            const auto& [ci, expr] = checkAt[checkIndex++];
            tc = "CONSTRAINT " + SqlText::quoteIdent(a.constraints[ci].name) + " CHECK (" +
                 writer.tableExpression(*expr, table) + ")";
        }
        lines.push_back(tc);
    }
    // All lines are joined with ", " inside one CREATE TABLE statement on the physical name.
    std::string sql = "CREATE TABLE " + SqlText::quoteIdent(table.physical) + " (";
    for (std::size_t i = 0; i < lines.size(); ++i)
        sql += (i > 0 ? ", " : "") + lines[i];
    a.sqlite.push_back(sql + ")");
    return a;
}

// The index is stored under schema$name of its own schema, which can differ from the table's; the
// table must exist, or ORA-00942 is raised.
DdlAction DdlTranslator::createIndex(bool unique) {
    DdlAction a;
    a.kind = DdlAction::Kind::CreateIndex;
    a.uniqueIndex = unique;
    std::tie(a.schema, a.name) = objectName();
    p_.expect("ON");
    auto [ts, tn] = objectName();
    const CatalogTable* table = catalog_.findTable(ts, tn);
    if (table == nullptr)
        throw OraError(942, "table or view does not exist");
    a.table = table->name;
    SqliteWriter writer(catalog_, p_.text());
    std::vector<std::string> keys;
    p_.expectSymbol("(");
    do {
        ExprPtr e = p_.parseExpr();
        // Each key can be any expression, resolved against the indexed table; DESC is kept and ASC
        // is dropped.
        std::string key = writer.tableExpression(*e, *table);
        if (p_.accept("DESC"))
            key += " DESC";
        else
            p_.accept("ASC");
        keys.push_back(key);
    } while (p_.acceptSymbol(","));
    p_.expectSymbol(")");
    skipToEnd();
    // BITMAP was consumed by translate(), so a bitmap index becomes a plain SQLite index.
    a.sqlite.push_back(std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " +
                       SqlText::quoteIdent(physical(a.schema, a.name)) + " ON " +
                       SqlText::quoteIdent(table->physical) + " (" + joinList(keys) + ")");
    return a;
}

// Reads sequence options in any order and repeats, a later one winning; CACHE, ORDER, KEEP and
// scope options are parsed and discarded, and any other token raises ORA-00933.
DdlAction DdlTranslator::createSequence() {
    DdlAction a;
    a.kind = DdlAction::Kind::CreateSequence;
    std::tie(a.schema, a.name) = objectName();
    std::optional<double> start;
    // Reads an optional sign and then a Number token, so "START WITH -5" gives -5.
    auto number = [&]() {
        bool negative = false;
        if (p_.acceptSymbol("-"))
            negative = true;
        else
            p_.acceptSymbol("+");
        const Token& t = p_.next();
        if (t.kind != TokenKind::Number)
            throw OraError(933, "SQL command not properly ended");
        const double v = std::atof(t.text.c_str());
        return negative ? -v : v;
    };
    // Loops until the statement end; translate() then checks that end.
    while (!p_.atStatementEnd()) {
        if (p_.accept("START")) {
            p_.expect("WITH");
            start = number();
        } else if (p_.accept("INCREMENT")) {
            p_.expect("BY");
            a.increment = number();
            if (a.increment == 0)
                throw OraError(4002, "INCREMENT must be a nonzero integer");
        } else if (p_.accept("MINVALUE")) {
            a.minValue = number();
        } else if (p_.accept("MAXVALUE")) {
            a.maxValue = number();
        } else if (p_.accept("NOMINVALUE")) {
            a.minValue.reset();
        } else if (p_.accept("NOMAXVALUE")) {
            a.maxValue.reset();
        } else if (p_.accept("CYCLE")) {
            a.cycle = true;
        } else if (p_.accept("NOCYCLE")) {
            a.cycle = false;
        } else if (p_.accept("CACHE")) {
            // The cache size is read so its number does not end the statement, then dropped.
            number();
        } else if (p_.accept("NOCACHE") || p_.accept("ORDER") || p_.accept("NOORDER") ||
                   p_.accept("KEEP") || p_.accept("NOKEEP") || p_.accept("GLOBAL") ||
                   p_.accept("SESSION")) {
        } else {
            throw OraError(933, "SQL command not properly ended");
        }
    }
    // Oracle starts an ascending sequence at its MINVALUE, a descending one at its MAXVALUE
    if (start)
        a.start = *start;
    else if (a.increment > 0)
        a.start = a.minValue.value_or(1);
    else
        a.start = a.maxValue.value_or(-1);
    // The checks run after the start is settled: for example, INCREMENT BY -1 MAXVALUE 100 gives
    // start 100, while MINVALUE 10 MAXVALUE 5 raises ORA-04004.
    if (a.minValue && a.maxValue && *a.minValue >= *a.maxValue)
        throw OraError(4004, "MINVALUE must be less than MAXVALUE");
    if ((a.minValue && a.start < *a.minValue))
        throw OraError(4006, "START WITH cannot be less than MINVALUE");
    if ((a.maxValue && a.start > *a.maxValue))
        throw OraError(4008, "START WITH cannot be more than MAXVALUE");
    return a;
}

// DROP TABLE requires the table to exist, while DROP INDEX and DROP SEQUENCE do not consult the
// catalog.
DdlAction DdlTranslator::drop() {
    DdlAction a;
    if (p_.accept("TABLE")) {
        a.kind = DdlAction::Kind::DropTable;
        std::tie(a.schema, a.name) = objectName();
        const CatalogTable* t = catalog_.findTable(a.schema, a.name);
        if (t == nullptr)
            throw OraError(942, "table or view does not exist");
        a.table = t->name;
        // CASCADE CONSTRAINTS and PURGE are read and have no effect on the SQLite statement.
        if (p_.accept("CASCADE"))
            p_.expect("CONSTRAINTS");
        p_.accept("PURGE");
        a.sqlite.push_back("DROP TABLE " + SqlText::quoteIdent(t->physical));
    } else if (p_.accept("INDEX")) {
        a.kind = DdlAction::Kind::DropIndex;
        std::tie(a.schema, a.name) = objectName();
        // Index names are turned into the same schema$name form that createIndex uses.
        a.sqlite.push_back("DROP INDEX " + SqlText::quoteIdent(physical(a.schema, a.name)));
    } else if (p_.accept("SEQUENCE")) {
        a.kind = DdlAction::Kind::DropSequence;
        // No SQLite statement is added for a sequence; the action carries only its kind, schema
        // and name.
        std::tie(a.schema, a.name) = objectName();
    } else {
        Parser::unsupported("DROP " + p_.peek().text);
    }
    return a;
}

// Builds a Comment action for a table, or for a column given as [schema.]table.column; the target
// must exist, and the comment must be a string literal.
DdlAction DdlTranslator::comment() {
    DdlAction a;
    a.kind = DdlAction::Kind::Comment;
    p_.expect("ON");
    if (p_.accept("TABLE")) {
        std::tie(a.schema, a.name) = objectName();
    } else if (p_.accept("COLUMN")) {
        // Two parts are table.column in the current schema, and three are schema.table.column; any
        // other count raises ORA-00904.
        std::vector<Ident> parts = p_.parseDottedName();
        if (parts.size() < 2 || parts.size() > 3)
            throw OraError(904, "invalid identifier");
        a.column = parts.back().name;
        a.name = parts[parts.size() - 2].name;
        a.schema = parts.size() == 3 ? parts[0].name : catalog_.currentSchema();
    } else {
        Parser::unsupported("COMMENT ON " + p_.peek().text);
    }
    const CatalogTable* t = catalog_.findTable(a.schema, a.name);
    if (t == nullptr)
        throw OraError(942, "table or view does not exist");
    // a.column stays empty for a table comment, so only column comments check the column name.
    if (!a.column.empty() &&
        std::none_of(t->columns.begin(), t->columns.end(),
                     [&](const CatalogColumn& c) { return c.name == a.column; }))
        throw OraError(904, "\"" + a.column + "\": invalid identifier");
    a.table = t->name;
    p_.expect("IS");
    // Only a String token is accepted, so COMMENT ... IS NULL raises ORA-01780.
    const Token& text = p_.next();
    if (text.kind != TokenKind::String)
        throw OraError(1780, "string literal required");
    a.comment = text.text;
    return a;
}

} // namespace norva::server::translator
