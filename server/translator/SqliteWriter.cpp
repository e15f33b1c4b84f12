/*
 * Turns parsed Oracle statements and expressions into SQLite SQL, checks names against the Catalog
 * and raises the OraError codes Oracle would give. writeQuery and writeBranch give each query
 * block a Scope of Sources linked to the enclosing block's Scope, so resolve can find correlated
 * names further out, and (+) outer joins are rewritten there into LEFT JOINs. emit walks an
 * expression and returns a Typed with the SQL text plus Oracle type, size, column name and
 * originating bind, which coerced, arithmetic and stored use to wrap operands in ora_ conversion
 * functions. Binds become ?1, ?2 in first-emitted order, and each Translation copies params_, the
 * position-to-name list.
 */
#include "server/translator/SqliteWriter.h"

#include "server/OraError.h"
#include "server/translator/Parser.h"
#include "server/translator/SqlText.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

namespace norva::server::translator {

namespace {

using Kind = Expr::Kind;

std::string joinList(const std::vector<std::string>& items, const char* sep) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += sep;
        out += items[i];
    }
    return out;
}

// "A"."B" as Oracle prints names in ORA-00904
std::string oracleName(const std::vector<Ident>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += ".";
        out += "\"" + parts[i].name + "\"";
    }
    return out;
}

[[noreturn]] void invalidIdentifier(const std::vector<Ident>& parts) {
    throw OraError(904, oracleName(parts) + ": invalid identifier");
}

// Decides whether a routine's SQL name may be written bare: it must be non-empty, must not start
// with a digit, and may hold only ASCII letters, digits, _ and $. MY_FN stays bare; a name with a
// dash gets quoted.
bool isSimpleName(const std::string& s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9'))
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '$';
    });
}

std::string functionName(const std::string& sqlName) {
    return isSimpleName(sqlName) ? sqlName : SqlText::quoteIdent(sqlName);
}

// Follows args only and never e.query, so a mark inside a subquery does not count for this block.
bool hasMark(const Expr& e) {
    if (e.kind == Kind::Name && e.outerMark)
        return true;
    for (const auto& a : e.args)
        if (hasMark(*a))
            return true;
    return false;
}

// Splits nested AND nodes into their leaves from left to right, so ((a AND b) AND c) gives a, b,
// c, while an OR stays one conjunct. The pointers refer into the AST.
void flattenAnd(const Expr& e, std::vector<const Expr*>& out) {
    if (e.kind == Kind::Binary && e.text == "AND") {
        flattenAnd(*e.args[0], out);
        flattenAnd(*e.args[1], out);
    } else {
        out.push_back(&e);
    }
}

// Counts only a one-part, unquoted COUNT, SUM, AVG, MIN or MAX with exactly one argument. A
// qualified or quoted call, or GREATEST and LEAST, is not an aggregate here.
bool isAggregateCall(const Expr& e) {
    if (e.kind != Kind::Call || e.parts.size() != 1 || e.parts[0].quoted)
        return false;
    const std::string& n = e.parts[0].name;
    return (n == "COUNT" || n == "SUM" || n == "AVG" || n == "MIN" || n == "MAX") &&
           e.args.size() == 1;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which is the character count
// for well-formed text: the two bytes of é count once.
int utf8Length(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

bool isComparison(const std::string& op) {
    return op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=";
}

std::string numberText(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

ResultColumn resultColumn(std::string name, ColumnType type, int size, std::string fromBind = {}) {
    ResultColumn c;
    c.name = std::move(name);
    c.type = type;
    c.size = size;
    c.typeFromBind = std::move(fromBind);
    return c;
}

// Oracle's datatype groups for set operators: a NUMBER never pairs with a VARCHAR2 or a DATE.
bool sameGroup(ColumnType a, ColumnType b) {
    return a == ColumnType::Unknown || b == ColumnType::Unknown || a == b;
}

} // namespace

SqliteWriter::SqliteWriter(const Catalog& catalog, std::string_view text)
    : catalog_(catalog), text_(text) {}

// Returns the position of a bind name and appends the name the first time it is seen: :A, :B, :A
// give ?1, ?2, ?1. For a new name, it - begin equals the old size, so n is already the position
// that push_back gives it.
std::string SqliteWriter::bind(const std::string& name) {
    auto it = std::find(params_.begin(), params_.end(), name);
    std::size_t n = static_cast<std::size_t>(it - params_.begin()) + 1;
    if (it == params_.end())
        params_.push_back(name);
    return "?" + std::to_string(n);
}

// ------------------------------------------------------------------ tables

const CatalogTable& SqliteWriter::findTable(const std::vector<Ident>& name, int line, int column) {
    // The position is stored before the lookup, so an ORA-00942 thrown here leaves this reference
    // in errorLine_ and errorColumn_. A two-part name supplies its schema; a name of any other
    // length uses the current schema.
    errorLine_ = line;
    errorColumn_ = column;
    std::string schema = name.size() == 2 ? name[0].name : catalog_.currentSchema();
    const std::string& table = name.back().name;
    if (const CatalogTable* t = catalog_.findTable(schema, table))
        return *t;
    // DUAL is only a fallback. A catalog table of that name found above wins, and a quoted DUAL
    // missing from the catalog still raises ORA-00942.
    if (table == "DUAL" && !name.back().quoted) {
        static const CatalogTable dual{
            "SYS", "DUAL", "DUAL", {{"DUMMY", ColumnType::Text, 1, false, 0, -1}}};
        return dual;
    }
    throw OraError(942, "table or view does not exist");
}

SqliteWriter::Source SqliteWriter::makeSource(const TableRef& ref, const Scope* parent) {
    Source src;
    if (ref.alias) {
        src.alias = ref.alias->name;
        src.explicitAlias = true;
    }
    if (ref.sub) {
        // An inline view is written with the enclosing block's scope as its parent. It can
        // therefore refer to outer blocks but not to the other items of its own FROM list.
        QueryOut sub = writeQuery(*ref.sub, parent);
        src.columns = std::move(sub.columns);
        src.columnsKnown = sub.columnsKnown;
        // An unaliased view still gets a qualifier in SQLite, so that its columns are never
        // taken for a same-named column of a table in a nested subquery. Lower case cannot
        // clash with an unquoted Oracle name.
        src.sqlName = ref.alias ? src.alias : "ora$view" + std::to_string(++inventedViews_);
        src.fromSql = "(" + sub.sql + ") AS " + SqlText::quoteIdent(src.sqlName);
        return src;
    }
    const CatalogTable& t = findTable(ref.name, ref.line, ref.column);
    src.isTable = true;
    src.schema = t.schema;
    src.table = t.name;
    // An unaliased table uses its own name as alias and SQLite qualifier, so EMP.SAL resolves and
    // the emitted column is prefixed "EMP". The FROM text pairs the physical name with that
    // qualifier.
    if (!ref.alias)
        src.alias = t.name;
    src.sqlName = src.alias;
    for (const auto& c : t.columns)
        src.columns.push_back(resultColumn(c.name, c.type, c.length));
    src.fromSql = SqlText::quoteIdent(t.physical) + " AS " + SqlText::quoteIdent(src.sqlName);
    return src;
}

// --------------------------------------------------------------- resolution

SqliteWriter::Resolution SqliteWriter::resolve(const std::vector<Ident>& parts,
                                               const Scope& scope) const {
    // Walks from the innermost scope outwards, with depth 0 for the current block. The first scope
    // that gives an answer decides the result.
    int depth = 0;
    for (const Scope* s = &scope; s != nullptr; s = s->parent, ++depth) {
        Resolution r;
        r.depth = depth;
        // The break stops at the first match inside one source, so matches counts sources. A name
        // found in two sources of this scope raises ORA-00918, even when an outer scope also has
        // it.
        if (parts.size() == 1) {
            const Ident& id = parts[0];
            int matches = 0;
            bool unknownSource = false;
            for (std::size_t i = 0; i < s->sources.size(); ++i) {
                const Source& src = s->sources[i];
                if (!src.columnsKnown)
                    unknownSource = true;
                for (const auto& c : src.columns) {
                    if (c.name != id.name)
                        continue;
                    if (matches == 0) {
                        r.kind = Resolution::Kind::Column;
                        r.source = &src;
                        r.index = i;
                        r.column = c;
                    }
                    ++matches;
                    break;
                }
            }
            if (matches > 1)
                throw OraError(918, "column ambiguously defined");
            if (matches == 1)
                return r;
            // ROWID is tried only when no source has a column of that name, and only table sources
            // count. With two tables in the block an unqualified ROWID is ambiguous.
            if (!id.quoted && id.name == "ROWID") {
                int tables = 0;
                for (std::size_t i = 0; i < s->sources.size(); ++i) {
                    if (s->sources[i].isTable) {
                        if (tables == 0) {
                            r.kind = Resolution::Kind::RowId;
                            r.source = &s->sources[i];
                            r.index = i;
                        }
                        ++tables;
                    }
                }
                if (tables > 1)
                    throw OraError(918, "column ambiguously defined");
                if (tables == 1)
                    return r;
            }
            // No listed column matched, but some source's columns are unknown. The name is then
            // passed to SQLite unqualified, with no source and Unknown type, and no outer scope is
            // searched.
            if (unknownSource && !id.quoted) {
                // A source whose columns we cannot list: let SQLite resolve the name.
                r.kind = Resolution::Kind::Column;
                r.column = resultColumn(id.name, ColumnType::Unknown, 0);
                return r;
            }
            continue;
        }
        // One qualifier must equal a source's alias. Two must equal the schema and name of a table
        // used without an explicit alias. Names with more than two qualifiers resolve to nothing.
        const std::size_t qualifiers = parts.size() - 1;
        if (qualifiers > 2)
            return {};
        // The first source whose qualifier matches settles the name, and a missing column raises
        // ORA-00904 without trying outer scopes. The exceptions are ROWID of a table and a source
        // with unknown columns. An unquoted NEXTVAL or CURRVAL also escapes: it returns an empty
        // Resolution so that emitName treats it as a sequence.
        for (std::size_t i = 0; i < s->sources.size(); ++i) {
            const Source& src = s->sources[i];
            bool match = false;
            if (qualifiers == 1)
                match = !src.alias.empty() && src.alias == parts[0].name;
            else
                match = src.isTable && !src.explicitAlias && src.schema == parts[0].name &&
                        src.table == parts[1].name;
            if (!match)
                continue;
            const Ident& col = parts.back();
            r.source = &src;
            r.index = i;
            for (const auto& c : src.columns) {
                if (c.name == col.name) {
                    r.kind = Resolution::Kind::Column;
                    r.column = c;
                    return r;
                }
            }
            if (!col.quoted && col.name == "ROWID" && src.isTable) {
                r.kind = Resolution::Kind::RowId;
                return r;
            }
            if (!src.columnsKnown && !col.quoted) {
                r.kind = Resolution::Kind::Column;
                r.column = resultColumn(col.name, ColumnType::Unknown, 0);
                return r;
            }
            if (!col.quoted && (col.name == "NEXTVAL" || col.name == "CURRVAL"))
                return {};
            invalidIdentifier(parts);
        }
    }
    return {};
}

// -------------------------------------------------------------- expressions

std::string SqliteWriter::coerced(const Expr& e, const Typed& t, ColumnType target,
                                  const Ctx& ctx) {
    // Converts one side of a comparison for the type of the other side; only NUMBER and DATE
    // targets convert. A bind, a string literal or a Text operand is wrapped whole, so SAL = '10'
    // puts ora_number('10') on the right.
    if (target != ColumnType::Number && target != ColumnType::Date)
        return t.sql;
    const char* fn = target == ColumnType::Number ? "ora_number(" : "ora_date(";
    // Oracle converts the character side of a comparison with a NUMBER or a DATE
    if (e.kind == Kind::Bind || e.kind == Kind::String || t.type == ColumnType::Text)
        return fn + t.sql + ")";
    // :D + 0.99999 against a DATE: the bind is the date
    if (target == ColumnType::Date && e.kind == Kind::Binary && (e.text == "+" || e.text == "-") &&
        e.args[0]->kind == Kind::Bind) {
        // Only the bind gets wrapped: :D + 0.99999 compared with a DATE becomes (ora_date(?1) +
        // 0.99999). Emitting the bind again yields the same ?1, because bind reuses a name it has
        // already seen.
        return "(" + std::string(fn) + emit(*e.args[0], ctx).sql + ") " + e.text + " " +
               emit(*e.args[1], ctx).sql + ")";
    }
    return t.sql;
}

// + - * /: a character operand is converted to NUMBER (ORA-01722 when it is not one), also
// next to a DATE; a DATE plus or minus a number stays a DATE.
SqliteWriter::Typed SqliteWriter::arithmetic(const std::string& op, const Typed& l,
                                             const Typed& r) {
    // A Text operand goes through ora_number, so '5' * 2 becomes (ora_number('5') * 2). Operands
    // of any other type are used as they are.
    auto operand = [](const Typed& t) {
        return t.type == ColumnType::Text ? "ora_number(" + t.sql + ")" : t.sql;
    };
    // Division always goes through ora_div and gives NUMBER, whatever the operand types.
    if (op == "/")
        return {"ora_div(" + operand(l) + ", " + operand(r) + ")", ColumnType::Number, 0, {}};
    Typed out{"(" + operand(l) + " " + op + " " + operand(r) + ")", ColumnType::Number};
    // DATE + n, n + DATE and DATE - n stay DATE, while DATE - DATE stays NUMBER.
    if (op == "+" && (l.type == ColumnType::Date || r.type == ColumnType::Date))
        out.type = ColumnType::Date;
    if (op == "-" && l.type == ColumnType::Date && r.type != ColumnType::Date)
        out.type = ColumnType::Date;
    // :D + 1 is a DATE when :D is bound as one: the runtime decides from the bound value
    if (op == "+" || op == "-") {
        // A bind of unknown type beside a NUMBER leaves the result type to the bound value: :D - 1
        // gives Unknown with fromBind "D". For minus, only a bind on the left counts, so 1 - :D
        // stays NUMBER.
        const bool lBind = !l.fromBind.empty() && l.type == ColumnType::Unknown;
        const bool rBind = !r.fromBind.empty() && r.type == ColumnType::Unknown;
        if (lBind && r.type == ColumnType::Number) {
            out.type = ColumnType::Unknown;
            out.fromBind = l.fromBind;
        } else if (op == "+" && rBind && l.type == ColumnType::Number) {
            out.type = ColumnType::Unknown;
            out.fromBind = r.fromBind;
        }
    }
    return out;
}

// A NULL literal is written as it is, and every DATE target gets ora_date. Targets other than
// NUMBER and DATE take the value unchanged.
std::string SqliteWriter::stored(const Expr* e, const Typed& v, const CatalogColumn& target,
                                 const Ctx& ctx) {
    if (e != nullptr && e->kind == Kind::Null)
        return v.sql;
    if (target.type == ColumnType::Date)
        return "ora_date(" + v.sql + ")";
    if (target.type != ColumnType::Number)
        return v.sql;
    // With no expression, as for the rows of INSERT ... SELECT, a value not already NUMBER gets
    // ora_number. With an expression, coerced decides, just as for a comparison.
    std::string sql = e != nullptr                   ? coerced(*e, v, ColumnType::Number, ctx)
                      : v.type == ColumnType::Number ? v.sql
                                                     : "ora_number(" + v.sql + ")";
    // NUMBER(p, s) keeps s decimals; an integer literal needs no rounding
    const bool wholeLiteral = e != nullptr && e->kind == Kind::Number &&
                              e->text.find_first_of(".eE") == std::string::npos;
    // A non-negative scale adds rounding: 1.005 into NUMBER(8,2) becomes ora_round(1.005, 2). The
    // literal 42 stays bare because it has no '.', 'e' or 'E', and a negative scale skips
    // rounding.
    if (target.scale >= 0 && !wholeLiteral)
        sql = "ora_round(" + sql + ", " + std::to_string(target.scale) + ")";
    return sql;
}

// Each Kind becomes SQL text plus what callers need in order to convert it: the type, the size
// (characters of a string literal, 0 when unknown), the column name and the originating bind.
SqliteWriter::Typed SqliteWriter::emit(const Expr& e, const Ctx& ctx) {
    switch (e.kind) {
    case Kind::Name:
        return emitName(e, ctx);
    case Kind::Call:
        return emitCall(e, ctx);
    case Kind::String:
        return {SqlText::quoteString(e.text), ColumnType::Text, utf8Length(e.text), {}};
    case Kind::Number:
        return {e.text, ColumnType::Number, 0, {}};
    case Kind::Null:
        return {"NULL", ColumnType::Unknown, 0, {}};
    case Kind::Date:
        // A DATE literal is written as the number held in dayValue, typed DATE so that the
        // comparisons and arithmetic around it treat it as a date.
        return {numberText(e.dayValue), ColumnType::Date, 0, {}};
    case Kind::Bind: {
        // A bind has no type of its own. fromBind keeps its name so that arithmetic, NVL, TRUNC
        // and ROUND can leave the type to the bound value.
        Typed t{bind(e.text)};
        t.fromBind = e.text;
        return t;
    }
    case Kind::Star:
        return {"*", ColumnType::Unknown, 0, {}};
    // Unary minus converts a Text operand with ora_number. Any unary operator other than NOT or
    // minus passes the operand through with its type, size and bind.
    case Kind::Unary: {
        Typed a = emit(*e.args[0], ctx);
        if (e.text == "NOT")
            return {"NOT " + a.sql, ColumnType::Unknown, 0, {}};
        if (e.text == "-") {
            const std::string operand =
                a.type == ColumnType::Text ? "ora_number(" + a.sql + ")" : a.sql;
            return {"(- " + operand + ")", ColumnType::Number, 0, {}};
        }
        Typed t{a.sql, a.type, a.size};
        t.fromBind = a.fromBind;
        return t;
    }
    case Kind::Binary: {
        const std::string& op = e.text;
        Typed l = emit(*e.args[0], ctx);
        Typed r = emit(*e.args[1], ctx);
        if (op == "AND" || op == "OR")
            return {"(" + l.sql + " " + op + " " + r.sql + ")", ColumnType::Unknown, 0, {}};
        // Each side is coerced against the other side's type. A NUMBER column compared with '10'
        // gets ora_number('10'), and a Text column compared with 10 gets ora_number around the
        // column.
        if (isComparison(op)) {
            const std::string ls = coerced(*e.args[0], l, r.type, ctx);
            const std::string rs = coerced(*e.args[1], r, l.type, ctx);
            return {"(" + ls + " " + op + " " + rs + ")", ColumnType::Unknown, 0, {}};
        }
        // DATE operands become text through ora_to_char_date before ora_concat; the result is Text
        // of unknown size.
        if (op == "||") {
            auto text = [](const Typed& t) {
                return t.type == ColumnType::Date ? "ora_to_char_date(" + t.sql + ")" : t.sql;
            };
            return {"ora_concat(" + text(l) + ", " + text(r) + ")", ColumnType::Text, 0, {}};
        }
        return arithmetic(op, l, r);
    }
    case Kind::Like: {
        std::string s = "(" + emit(*e.args[0], ctx).sql + (e.negated ? " NOT LIKE " : " LIKE ") +
                        emit(*e.args[1], ctx).sql;
        if (e.args.size() > 2)
            s += " ESCAPE " + emit(*e.args[2], ctx).sql;
        return {s + ")", ColumnType::Unknown, 0, {}};
    }
    case Kind::Between: {
        Typed v = emit(*e.args[0], ctx);
        Typed lo = emit(*e.args[1], ctx);
        Typed hi = emit(*e.args[2], ctx);
        // The value is coerced against the lower bound's type, or the upper bound's when the lower
        // is Unknown. Both bounds are coerced against the value's type.
        ColumnType other = lo.type != ColumnType::Unknown ? lo.type : hi.type;
        return {"(" + coerced(*e.args[0], v, other, ctx) +
                    (e.negated ? " NOT BETWEEN " : " BETWEEN ") +
                    coerced(*e.args[1], lo, v.type, ctx) + " AND " +
                    coerced(*e.args[2], hi, v.type, ctx) + ")",
                ColumnType::Unknown,
                0,
                {}};
    }
    case Kind::InList: {
        Typed v = emit(*e.args[0], ctx);
        std::vector<std::string> items;
        // itemType ends up as the type of the first item that is neither Text nor Unknown. Each
        // item is coerced against the tested value's type.
        ColumnType itemType = ColumnType::Unknown;
        for (std::size_t i = 1; i < e.args.size(); ++i) {
            Typed item = emit(*e.args[i], ctx);
            if (itemType == ColumnType::Unknown && item.type != ColumnType::Text)
                itemType = item.type;
            items.push_back(coerced(*e.args[i], item, v.type, ctx));
        }
        // text IN (1, 2) compares as numbers, as each text = 1 would
        const std::string value = coerced(*e.args[0], v, itemType, ctx);
        return {"(" + value + (e.negated ? " NOT IN (" : " IN (") + joinList(items, ", ") + "))",
                ColumnType::Unknown,
                0,
                {}};
    }
    case Kind::InQuery: {
        Typed v = emit(*e.args[0], ctx);
        // The subquery takes this scope as its parent, so it may be correlated. No conversion is
        // applied across IN.
        QueryOut q = writeQuery(*e.query, ctx.scope);
        return {"(" + v.sql + (e.negated ? " NOT IN (" : " IN (") + q.sql + "))",
                ColumnType::Unknown,
                0,
                {}};
    }
    case Kind::IsNull:
        return {"(" + emit(*e.args[0], ctx).sql + (e.negated ? " IS NOT NULL)" : " IS NULL)"),
                ColumnType::Unknown,
                0,
                {}};
    case Kind::Exists: {
        QueryOut q = writeQuery(*e.query, ctx.scope);
        return {"EXISTS (" + q.sql + ")", ColumnType::Unknown, 0, {}};
    }
    case Kind::Subquery: {
        QueryOut q = writeQuery(*e.query, ctx.scope);
        // A scalar subquery with a known column list must have exactly one column. With unknown
        // columns the list arrives empty and the type stays Unknown.
        if (q.columnsKnown && q.columns.size() != 1)
            throw OraError(913, "too many values");
        Typed t{"(" + q.sql + ")", ColumnType::Unknown, 0, {}};
        if (!q.columns.empty()) {
            t.type = q.columns[0].type;
            t.size = q.columns[0].size;
        }
        return t;
    }
    case Kind::Case: {
        // args holds the optional operand, then the WHEN/THEN pairs, then the optional ELSE last.
        // The type and size come from the first THEN with a known type; ELSE supplies only a type,
        // and only when no THEN had one.
        std::string s = "CASE";
        std::size_t i = 0;
        if (e.hasOperand)
            s += " " + emit(*e.args[i++], ctx).sql;
        const std::size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
        ColumnType type = ColumnType::Unknown;
        int size = 0;
        for (; i < pairsEnd; i += 2) {
            s += " WHEN " + emit(*e.args[i], ctx).sql;
            Typed then = emit(*e.args[i + 1], ctx);
            if (type == ColumnType::Unknown) {
                type = then.type;
                size = then.size;
            }
            s += " THEN " + then.sql;
        }
        if (e.hasElse) {
            Typed other = emit(*e.args.back(), ctx);
            if (type == ColumnType::Unknown)
                type = other.type;
            s += " ELSE " + other.sql;
        }
        return {s + " END", type, size, {}};
    }
    }
    throw OraError(936, "missing expression");
}

SqliteWriter::Typed SqliteWriter::emitName(const Expr& e, const Ctx& ctx) {
    // (+) is accepted only in WHERE. In ON it raises ORA-25156 and elsewhere ORA-30563. The mark
    // itself is never written out here; writeBranch expresses it as a LEFT JOIN.
    if (e.outerMark && ctx.clause != Clause::Where) {
        if (ctx.clause == Clause::On)
            throw OraError(25156, "old style outer join (+) cannot be used with ANSI joins");
        throw OraError(30563, "outer join operator (+) is not allowed here");
    }
    errorLine_ = e.line;
    errorColumn_ = e.column;
    const Ident& first = e.parts[0];
    // Unquoted pseudo-columns are checked before sources, so an unquoted reference never reaches a
    // real column named USER or SYSDATE. Their column names make SELECT USER FROM DUAL name its
    // column USER.
    if (e.parts.size() == 1 && !first.quoted) {
        if (first.name == "USER")
            return {"ora_user()", ColumnType::Text, 30, "USER"};
        if (first.name == "SYSDATE")
            return {"ora_sysdate()", ColumnType::Date, 0, "SYSDATE"};
        if (first.name == "ROWNUM")
            Parser::unsupported("ROWNUM");
        if (first.name == "LEVEL")
            Parser::unsupported("CONNECT BY");
        if (first.name == "UID")
            Parser::unsupported("UID");
    }
    // In ORDER BY a one-part name first matches the output names. For SELECT SAL * 2 AS X ...
    // ORDER BY X the sort key is "X", and it shadows a source column of the same name.
    if (ctx.clause == Clause::OrderBy && e.parts.size() == 1 && ctx.scope->outputs != nullptr) {
        for (const auto& out : *ctx.scope->outputs)
            if (out.name == first.name)
                return {SqlText::quoteIdent(out.name), out.type, out.size, out.name};
    }
    const Resolution r = resolve(e.parts, *ctx.scope);
    if (r.kind != Resolution::Kind::None) {
        // The prefix appears only when the source's qualify flag is set. A RowId becomes SQLite's
        // rowid of that source; a column keeps its catalog name, so an unaliased select item is
        // named after it.
        const bool qualify = r.source != nullptr && r.source->qualify;
        const std::string prefix = qualify ? SqlText::quoteIdent(r.source->sqlName) + "." : "";
        if (r.kind == Resolution::Kind::RowId)
            return {prefix + "rowid", ColumnType::Unknown, 0, "ROWID"};
        Typed t{prefix + SqlText::quoteIdent(r.column.name), r.column.type, r.column.size,
                r.column.name};
        t.fromBind = r.column.typeFromBind;
        return t;
    }
    const Ident& last = e.parts.back();
    if ((e.parts.size() == 2 || e.parts.size() == 3) && !last.quoted &&
        (last.name == "NEXTVAL" || last.name == "CURRVAL")) {
        // SEQ.NEXTVAL uses the current schema and SCHEMA.SEQ.NEXTVAL the given one: in schema APP,
        // S.NEXTVAL becomes ora_nextval('APP.S'). usesSequence_ is copied into the Translation.
        const std::string seq = e.parts.size() == 2 ? catalog_.currentSchema() + "." + first.name
                                                    : first.name + "." + e.parts[1].name;
        usesSequence_ = true;
        const char* fn = last.name == "NEXTVAL" ? "ora_nextval(" : "ora_currval(";
        return {fn + SqlText::quoteString(seq) + ")", ColumnType::Number, 0, last.name};
    }
    // a function without parentheses
    Typed t = emitCall(e, ctx);
    t.columnName.clear();
    return t;
}

SqliteWriter::Typed SqliteWriter::emitCall(const Expr& e, const Ctx& ctx) {
    // Builtins are tried only for a one-part unquoted name written with parentheses, and they take
    // precedence over a catalog function of the same name.
    if (e.parts.size() == 1 && !e.parts[0].quoted && e.kind == Kind::Call) {
        bool found = false;
        Typed t = emitBuiltin(e.parts[0].name, e, ctx, found);
        if (found)
            return t;
    }
    std::vector<std::string> names;
    for (const auto& p : e.parts)
        names.push_back(p.name);
    // The name is looked up as written, and a one-part name once more under the current schema. A
    // procedure or an unknown name raises ORA-00904; a wrong argument count raises ORA-06553
    // carrying PLS-306.
    const CatalogRoutine* routine = catalog_.findRoutine(names);
    if (routine == nullptr && names.size() == 1)
        routine = catalog_.findRoutine({catalog_.currentSchema(), names[0]});
    if (routine == nullptr || routine->procedure)
        invalidIdentifier(e.parts);
    const int argc = static_cast<int>(e.args.size());
    if (argc < routine->minArgs || argc > routine->maxArgs)
        throw OraError(6553, "PLS-306: wrong number or types of arguments in call to '" +
                                 e.parts.back().name + "'");
    std::vector<std::string> args;
    for (const auto& a : e.args)
        args.push_back(emit(*a, ctx).sql);
    // The result has the routine's declared return type and size 0. functionName quotes the SQL
    // name when it needs quoting.
    return {
        functionName(routine->sqlName) + "(" + joinList(args, ", ") + ")", routine->returns, 0, {}};
}

SqliteWriter::Typed SqliteWriter::emitBuiltin(const std::string& name, const Expr& e,
                                              const Ctx& ctx, bool& found) {
    struct FunctionInfo {
        const char* sqlite;
        int minArgs;
        int maxArgs;
    };
    // GREATEST and LEAST map to SQLite's multi-argument max and min.
    static const std::map<std::string, FunctionInfo, std::less<>> functions = {
        {"NVL", {"ora_nvl", 2, 2}},
        {"NVL2", {"ora_nvl2", 3, 3}},
        {"DECODE", {"ora_decode", 3, 255}},
        {"SUBSTR", {"ora_substr", 2, 3}},
        {"RPAD", {"ora_rpad", 2, 3}},
        {"LPAD", {"ora_lpad", 2, 3}},
        {"UPPER", {"ora_upper", 1, 1}},
        {"LOWER", {"ora_lower", 1, 1}},
        {"INITCAP", {"ora_initcap", 1, 1}},
        {"TO_DATE", {"ora_to_date", 1, 3}},
        {"TO_CHAR", {"ora_to_char", 1, 3}},
        {"TO_NUMBER", {"ora_to_number", 1, 3}},
        {"TRUNC", {"ora_trunc", 1, 2}},
        {"ROUND", {"ora_round", 1, 2}},
        {"LENGTH", {"ora_length", 1, 1}},
        {"INSTR", {"ora_instr", 2, 4}},
        {"REPLACE", {"ora_replace", 2, 3}},
        {"TRIM", {"ora_trim", 1, 1}},
        {"LTRIM", {"ora_ltrim", 1, 2}},
        {"RTRIM", {"ora_rtrim", 1, 2}},
        {"MOD", {"ora_mod", 2, 2}},
        {"HEXTORAW", {"ora_hextoraw", 1, 1}},
        {"CONCAT", {"ora_concat", 2, 2}},
        {"ABS", {"abs", 1, 1}},
        {"SIGN", {"sign", 1, 1}},
        {"FLOOR", {"floor", 1, 1}},
        {"CEIL", {"ceil", 1, 1}},
        {"COALESCE", {"coalesce", 1, 255}},
        {"NULLIF", {"nullif", 2, 2}},
        {"COUNT", {"count", 1, 1}},
        {"SUM", {"sum", 1, 1}},
        {"AVG", {"avg", 1, 1}},
        {"MIN", {"min", 1, 1}},
        {"MAX", {"max", 1, 1}},
        {"GREATEST", {"max", 1, 255}},
        {"LEAST", {"min", 1, 255}},
    };
    auto it = functions.find(name);
    if (it == functions.end()) {
        found = false;
        return {};
    }
    found = true;
    const FunctionInfo& info = it->second;
    const int argc = static_cast<int>(e.args.size());
    if (argc < info.minArgs || argc > info.maxArgs)
        throw OraError(909, "invalid number of arguments");
    const bool aggregate =
        name == "COUNT" || name == "SUM" || name == "AVG" || name == "MIN" || name == "MAX";
    // DISTINCT is accepted only in the five aggregates and * only in COUNT; anything else raises
    // ORA-00936.
    if (e.distinct && !aggregate)
        throw OraError(936, "missing expression");
    for (const auto& a : e.args)
        if (a->kind == Kind::Star && name != "COUNT")
            throw OraError(936, "missing expression");

    std::vector<Typed> args;
    for (const auto& a : e.args)
        args.push_back(emit(*a, ctx));
    std::string fn = info.sqlite;
    // The result defaults to Text of unknown size. The branches below adjust the type, size,
    // function or argument count for each function.
    ColumnType type = ColumnType::Text;
    int size = 0;
    std::size_t passArgs = args.size();

    std::string fromBind;
    // The type is the first known argument type, with its size. A leading bind of unknown type
    // then takes over, so NVL(:D, 0) follows the bound value, unless the known type is DATE, as in
    // NVL(:D, SYSDATE).
    if (name == "NVL" || name == "COALESCE" || name == "GREATEST" || name == "LEAST") {
        type = ColumnType::Unknown;
        for (const auto& a : args)
            if (type == ColumnType::Unknown) {
                type = a.type;
                size = a.size;
            }
        // NVL(:D, 0) has the bind's type, unless a DATE among the others already says it
        if (args[0].type == ColumnType::Unknown && !args[0].fromBind.empty() &&
            type != ColumnType::Date) {
            type = ColumnType::Unknown;
            size = 0;
            fromBind = args[0].fromBind;
        }
        // SQLite's one-argument max and min are aggregates, so GREATEST(x) and LEAST(x) become the
        // bare value in parentheses.
        if ((name == "GREATEST" || name == "LEAST") && args.size() == 1) {
            Typed t{"(" + args[0].sql + ")", args[0].type, args[0].size};
            t.fromBind = args[0].fromBind;
            return t;
        }
    } else if (name == "NVL2") {
        // NVL2 takes its second argument's type, or its third when the second is Unknown. DECODE
        // takes the type of its first result.
        type = args[1].type != ColumnType::Unknown ? args[1].type : args[2].type;
    } else if (name == "DECODE") {
        type = args[2].type;
    } else if (name == "RPAD" || name == "LPAD") {
        // A literal length gives the size: RPAD(X, 10) has size 10 and SUBSTR(X, 1, 5) has size 5,
        // and atoi keeps the whole part of a decimal literal. UPPER, LOWER and INITCAP keep their
        // argument's size.
        if (e.args[1]->kind == Kind::Number)
            size = std::atoi(e.args[1]->text.c_str());
    } else if (name == "UPPER" || name == "LOWER" || name == "INITCAP") {
        size = args[0].size;
    } else if (name == "SUBSTR") {
        if (e.args.size() == 3 && e.args[2]->kind == Kind::Number)
            size = std::atoi(e.args[2]->text.c_str());
    } else if (name == "TO_DATE") {
        type = ColumnType::Date;
    } else if (name == "TO_CHAR") {
        // A DATE argument switches to ora_to_char_date and passes at most the date and the format.
        if (args[0].type == ColumnType::Date) {
            // the NLS argument changes nothing for the formats the module uses
            fn = "ora_to_char_date";
            passArgs = std::min<std::size_t>(passArgs, 2);
        }
    } else if (name == "TO_NUMBER") {
        type = ColumnType::Number;
    } else if (name == "TRUNC" || name == "ROUND") {
        // TRUNC of a DATE, or with a Text second argument, uses ora_trunc_date and returns DATE.
        // ROUND of a DATE with a single argument keeps ora_round and DATE type. A leading unknown
        // bind defers to the bound value; every other case is NUMBER.
        const bool dateFormat = args.size() == 2 && args[1].type == ColumnType::Text;
        if (name == "TRUNC" && (args[0].type == ColumnType::Date || dateFormat)) {
            fn = "ora_trunc_date";
            type = ColumnType::Date;
        } else if (args[0].type == ColumnType::Date && args.size() == 1) {
            type = ColumnType::Date; // ROUND(date): the nearest midnight
        } else if (args[0].type == ColumnType::Unknown && !args[0].fromBind.empty()) {
            // a date's day number truncates and rounds to whole days as the date would
            type = ColumnType::Unknown;
            fromBind = args[0].fromBind;
        } else {
            type = ColumnType::Number;
        }
    } else if (name == "MIN" || name == "MAX") {
        // MIN and MAX keep their argument's type and size. NULLIF keeps its first argument's type,
        // and HEXTORAW gives Blob.
        type = args[0].type;
        size = args[0].size;
    } else if (name == "HEXTORAW") {
        type = ColumnType::Blob;
    } else if (name == "NULLIF") {
        type = args[0].type;
    } else if (name == "LENGTH" || name == "INSTR" || name == "MOD" || name == "ABS" ||
               name == "SIGN" || name == "FLOOR" || name == "CEIL" || name == "COUNT" ||
               name == "SUM" || name == "AVG") {
        type = ColumnType::Number;
    }
    std::vector<std::string> sqls;
    for (std::size_t i = 0; i < passArgs; ++i)
        sqls.push_back(args[i].sql);
    // DISTINCT goes inside the parentheses, so COUNT(DISTINCT X) becomes count(DISTINCT "X").
    // passArgs may shorten the argument list.
    Typed t{fn + "(" + (e.distinct ? "DISTINCT " : "") + joinList(sqls, ", ") + ")", type, size};
    t.fromBind = std::move(fromBind);
    return t;
}

// ------------------------------------------------------------------ queries

std::string SqliteWriter::selectItemName(const SelectItem& item, const Typed& t) const {
    // The alias wins, then the resolved column's name. Failing both, the item's own text is used
    // with whitespace removed and ASCII upper-cased, so sal * 2 is named SAL*2.
    if (item.alias)
        return item.alias->name;
    if (!t.columnName.empty())
        return t.columnName;
    std::string out;
    for (char c : text_.substr(item.begin, item.end - item.begin))
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            out += c;
    return SqlText::upper(out);
}

// Recurses through args only, so an aggregate inside a subquery does not make the outer block
// aggregated.
bool SqliteWriter::hasAggregate(const Expr& e) const {
    if (isAggregateCall(e))
        return true;
    for (const auto& a : e.args)
        if (hasAggregate(*a))
            return true;
    return false;
}

void SqliteWriter::checkGrouping(const Expr& e, const std::vector<std::string>& groups,
                                 const Ctx& ctx, int code, const char* message) {
    // Aggregates, scalar subqueries and EXISTS are accepted whole. So is any subexpression whose
    // emitted SQL equals a GROUP BY term: with GROUP BY DEPT, UPPER(DEPT) fails the whole-match
    // test but its argument "DEPT" passes.
    if (isAggregateCall(e) || e.kind == Kind::Subquery || e.kind == Kind::Exists)
        return;
    if (!groups.empty()) {
        const std::string sql = emit(e, ctx).sql;
        if (std::find(groups.begin(), groups.end(), sql) != groups.end())
            return;
    }
    // Only a name that resolves in this block (depth 0) is an error. Correlated names and names
    // that do not resolve pass.
    if (e.kind == Kind::Name) {
        const Resolution r = resolve(e.parts, *ctx.scope);
        if (r.kind != Resolution::Kind::None && r.depth == 0)
            throw OraError(code, message);
        return;
    }
    // For IN (subquery) only the tested value is checked, because the subquery is a block of its
    // own.
    if (e.kind == Kind::InQuery) {
        checkGrouping(*e.args[0], groups, ctx, code, message);
        return;
    }
    for (const auto& a : e.args)
        checkGrouping(*a, groups, ctx, code, message);
}

SqliteWriter::QueryOut SqliteWriter::writeQuery(const Query& q, const Scope* parent) {
    // A single branch receives the Query, so it applies ORDER BY with its full scope. The branches
    // of a compound are written without ORDER BY and, when both column lists are known, must agree
    // in count (ORA-01789) and datatype group (ORA-01790).
    if (q.branches.size() == 1)
        return writeBranch(q.branches[0], parent, &q);
    QueryOut out;
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < q.branches.size(); ++i) {
        QueryOut b = writeBranch(q.branches[i], parent, nullptr);
        if (i == 0) {
            out.columns = b.columns;
            out.columnsKnown = b.columnsKnown;
        } else {
            if (out.columnsKnown && b.columnsKnown && b.columns.size() != out.columns.size())
                throw OraError(1789, "query block has incorrect number of result columns");
            if (out.columnsKnown && b.columnsKnown)
                for (std::size_t c = 0; c < out.columns.size(); ++c) {
                    if (!sameGroup(out.columns[c].type, b.columns[c].type))
                        throw OraError(1790, "expression must have same datatype as "
                                             "corresponding expression");
                    // An Unknown type from the first branch is filled from a later branch, so each
                    // position takes the first known type.
                    if (out.columns[c].type == ColumnType::Unknown) {
                        out.columns[c].type = b.columns[c].type;
                        out.columns[c].size = b.columns[c].size;
                    }
                }
            const std::string& op = q.ops[i - 1];
            // MINUS becomes SQLite's EXCEPT; other operators are copied as the parser gave them.
            parts.push_back(op == "MINUS" ? "EXCEPT" : op);
        }
        parts.push_back(b.sql);
    }
    out.sql = joinList(parts, " ");
    if (!q.orderBy.empty()) {
        // A compound's ORDER BY sees only the output names, through an empty Scope. It can name
        // result columns or give positions, but it cannot refer to a branch's tables.
        Scope empty;
        empty.outputs = &out.columns;
        Ctx ctx{&empty, Clause::OrderBy};
        out.sql += writeOrderBy(q.orderBy, ctx, out.columns, true);
    }
    return out;
}

std::string SqliteWriter::writeOrderBy(const std::vector<OrderItem>& items, const Ctx& ctx,
                                       const std::vector<ResultColumn>& outputs, bool compound) {
    std::vector<std::string> terms;
    for (const auto& item : items) {
        const Expr& e = *item.expr;
        std::string sql;
        // A number is a select-list position. It must be at least 1 and, when the columns are
        // known, at most their count, so ORDER BY 3 over two columns raises ORA-01785. The text is
        // passed on, and SQLite also reads it as a position.
        if (e.kind == Kind::Number) {
            const double pos = std::atof(e.text.c_str());
            if (pos < 1 || (!outputs.empty() && pos > static_cast<double>(outputs.size())))
                throw OraError(1785,
                               "ORDER BY item must be the number of a SELECT-list expression");
            sql = e.text;
        } else if (compound) {
            // A compound ORDER BY accepts only the unqualified name of an output column. A
            // qualified name raises ORA-00904 and any other expression ORA-01785.
            if (e.kind != Kind::Name || e.parts.size() != 1) {
                if (e.kind == Kind::Name)
                    invalidIdentifier(e.parts);
                throw OraError(1785,
                               "ORDER BY item must be the number of a SELECT-list expression");
            }
            if (e.outerMark)
                throw OraError(30563, "outer join operator (+) is not allowed here");
            const bool known = std::any_of(outputs.begin(), outputs.end(), [&](const auto& c) {
                return c.name == e.parts[0].name;
            });
            if (!known)
                invalidIdentifier(e.parts);
            sql = SqlText::quoteIdent(e.parts[0].name);
        } else {
            sql = emit(e, ctx).sql;
        }
        // Every term gets an explicit direction and NULLS clause unless the item already names
        // one: X becomes "X" ASC NULLS LAST, and X DESC becomes "X" DESC NULLS FIRST.
        sql += item.desc ? " DESC" : " ASC";
        // Oracle sorts nulls as the largest value; SQLite as the smallest.
        OrderItem::Nulls nulls = item.nulls;
        if (nulls == OrderItem::Nulls::Default)
            nulls = item.desc ? OrderItem::Nulls::First : OrderItem::Nulls::Last;
        sql += nulls == OrderItem::Nulls::First ? " NULLS FIRST" : " NULLS LAST";
        terms.push_back(sql);
    }
    return " ORDER BY " + joinList(terms, ", ");
}

SqliteWriter::QueryOut SqliteWriter::writeBranch(const SelectCore& core, const Scope* parent,
                                                 const Query* orderOwner) {
    QueryOut out;
    // A parenthesised branch wraps its inner query as SELECT * FROM (...) and takes over that
    // query's column list.
    if (core.paren) {
        QueryOut inner = writeQuery(*core.paren, parent);
        out.sql = "SELECT * FROM (" + inner.sql + ")";
        out.columns = std::move(inner.columns);
        out.columnsKnown = inner.columnsKnown;
    } else {
        Scope scope;
        scope.parent = parent;
        bool ansi = false;
        // Sources are pushed in FROM order, each term followed by its joins; the ON-join code
        // below relies on this order to find a term's index. Any explicit JOIN marks the block as
        // ANSI.
        for (const auto& term : core.from) {
            scope.sources.push_back(makeSource(term.ref, parent));
            for (const auto& j : term.joins) {
                scope.sources.push_back(makeSource(j.ref, parent));
                ansi = true;
            }
        }
        const std::size_t n = scope.sources.size();

        // ---- (+) outer joins: which conjuncts go to which ON, and the join order
        std::vector<const Expr*> conjuncts;
        // A conjunct with a (+) mark goes to the ON list of the one table it marks. Each other
        // table of this block that it mentions becomes a parent that must precede that table. For
        // E.DEPT = D.DEPT(+) AND E.SAL > 0, on[D] holds the first conjunct, parents[D] is {E}, and
        // the second conjunct stays in WHERE.
        if (core.where)
            flattenAnd(*core.where, conjuncts);
        std::vector<const Expr*> whereConjuncts;
        std::vector<std::vector<const Expr*>> on(n);
        std::vector<std::set<std::size_t>> parents(n);
        std::vector<std::size_t> order;
        bool planned = false;
        const bool anyMark = std::any_of(conjuncts.begin(), conjuncts.end(),
                                         [](const Expr* c) { return hasMark(*c); });
        if (anyMark) {
            if (ansi)
                throw OraError(25156, "old style outer join (+) cannot be used with ANSI joins");
            planned = true;
            for (const Expr* c : conjuncts) {
                if (!hasMark(*c)) {
                    whereConjuncts.push_back(c);
                    continue;
                }
                std::set<std::size_t> marked, refs;
                // walk the conjunct (not into subqueries: they are query blocks of their own)
                std::vector<std::pair<const Expr*, bool>> stack{{c, false}};
                // The walk carries an under-OR flag downward. A marked name under OR raises
                // ORA-01719, a marked correlated name ORA-01705, and any subquery in a marked
                // conjunct ORA-01799.
                while (!stack.empty()) {
                    auto [x, underOr] = stack.back();
                    stack.pop_back();
                    if (x->kind == Kind::Name) {
                        if (x->outerMark && underOr)
                            throw OraError(1719,
                                           "outer join operator (+) not allowed in operand of OR "
                                           "or IN");
                        const Resolution r = resolve(x->parts, scope);
                        if (r.kind == Resolution::Kind::None || r.source == nullptr)
                            continue;
                        if (r.depth > 0) {
                            if (x->outerMark)
                                throw OraError(1705, "an outer join cannot be specified on a "
                                                     "correlation column");
                            continue;
                        }
                        (x->outerMark ? marked : refs).insert(r.index);
                        continue;
                    }
                    if (x->query)
                        throw OraError(1799, "a column may not be outer-joined to a subquery");
                    const bool orHere = underOr || (x->kind == Kind::Binary && x->text == "OR");
                    for (const auto& a : x->args)
                        stack.push_back({a.get(), orHere});
                }
                if (marked.size() > 1)
                    throw OraError(1468, "a predicate may reference only one outer-joined table");
                // When no marked name resolves to a source of this block, the conjunct stays in
                // WHERE.
                if (marked.empty()) {
                    whereConjuncts.push_back(c);
                    continue;
                }
                const std::size_t b = *marked.begin();
                for (std::size_t p : refs)
                    if (p != b)
                        parents[b].insert(p);
                on[b].push_back(c);
            }
            // The sources without ON conditions come first, in FROM order. If every source is
            // marked, the first one without parents drives and its conditions return to WHERE; if
            // none lacks parents, the result is ORA-01416.
            std::vector<bool> placed(n, false);
            for (std::size_t i = 0; i < n; ++i)
                if (on[i].empty()) {
                    order.push_back(i);
                    placed[i] = true;
                }
            if (order.empty()) {
                // every table is marked: the first one without parents is the driving table
                for (std::size_t i = 0; i < n; ++i)
                    if (parents[i].empty()) {
                        order.push_back(i);
                        placed[i] = true;
                        whereConjuncts.insert(whereConjuncts.end(), on[i].begin(), on[i].end());
                        on[i].clear();
                        break;
                    }
                if (order.empty())
                    throw OraError(1416, "two tables cannot be outer-joined to each other");
            }
            // Each pass adds the first unplaced source whose parents are all placed; a pass that
            // adds nothing means a cycle, ORA-01416. For A.X = B.X(+) AND B.Y = C.Y(+) the order
            // is A, B, C.
            while (order.size() < n) {
                bool progress = false;
                for (std::size_t i = 0; i < n && !progress; ++i) {
                    if (placed[i])
                        continue;
                    if (std::all_of(parents[i].begin(), parents[i].end(),
                                    [&](std::size_t p) { return placed[p]; })) {
                        order.push_back(i);
                        placed[i] = true;
                        progress = true;
                    }
                }
                if (!progress)
                    throw OraError(1416, "two tables cannot be outer-joined to each other");
            }
        }

        // ---- select list
        Ctx selectCtx{&scope, Clause::Select};
        // Binds are numbered in emission order: views in FROM first, then the select list, ON,
        // WHERE, GROUP BY, HAVING and ORDER BY. That order can differ from their order in the
        // text.
        std::vector<std::string> items;
        // When planning moves a table out of FROM order, * is expanded into each source's columns,
        // qualified where the source is, so the result keeps Oracle's column order. A source with
        // unknown columns stops the expansion and marks the column list unknown.
        const bool reordered = planned && !std::is_sorted(order.begin(), order.end());
        for (const auto& item : core.items) {
            if (!item.star) {
                Typed t = emit(*item.expr, selectCtx);
                const std::string name = selectItemName(item, t);
                items.push_back(t.sql + " AS " + SqlText::quoteIdent(name));
                out.columns.push_back(resultColumn(name, t.type, t.size, t.fromBind));
                continue;
            }
            std::vector<std::size_t> which;
            if (item.starQualifier.empty()) {
                for (std::size_t i = 0; i < n; ++i)
                    which.push_back(i);
            } else {
                // A qualified star matches sources by the same rules as a qualified column in
                // resolve; when nothing matches it raises ORA-00904.
                bool found = false;
                for (std::size_t i = 0; i < n && !found; ++i) {
                    const Source& s = scope.sources[i];
                    const auto& q = item.starQualifier;
                    if ((q.size() == 1 && !s.alias.empty() && s.alias == q[0].name) ||
                        (q.size() == 2 && s.isTable && !s.explicitAlias && s.schema == q[0].name &&
                         s.table == q[1].name)) {
                        which.push_back(i);
                        found = true;
                    }
                }
                if (!found)
                    invalidIdentifier(item.starQualifier);
            }
            bool expand = reordered;
            for (std::size_t i : which) {
                const Source& s = scope.sources[i];
                if (!s.columnsKnown) {
                    out.columnsKnown = false;
                    expand = false;
                }
                out.columns.insert(out.columns.end(), s.columns.begin(), s.columns.end());
            }
            if (expand) {
                // the rewritten FROM lists tables in another order than Oracle's *
                for (std::size_t i : which) {
                    const Source& s = scope.sources[i];
                    const std::string prefix =
                        s.qualify ? SqlText::quoteIdent(s.sqlName) + "." : std::string();
                    for (const auto& c : s.columns)
                        items.push_back(prefix + SqlText::quoteIdent(c.name) + " AS " +
                                        SqlText::quoteIdent(c.name));
                }
            } else if (item.starQualifier.empty()) {
                items.push_back("*");
            } else {
                const Source& s = scope.sources[which[0]];
                items.push_back(s.qualify ? SqlText::quoteIdent(s.sqlName) + ".*" : "*");
            }
        }

        // ---- FROM
        std::string from;
        Ctx whereCtx{&scope, Clause::Where};
        // The planned FROM lists the sources without ON conditions, comma-separated, then adds a
        // LEFT JOIN for each marked source in join order. Conditions are emitted in the WHERE
        // context, where marks are allowed, giving "EMP" AS "E" LEFT JOIN "DEPT" AS "D" ON
        // ("E"."DEPT" = "D"."DEPT").
        if (planned) {
            std::vector<std::string> base;
            std::string joins;
            for (std::size_t i : order) {
                if (on[i].empty()) {
                    base.push_back(scope.sources[i].fromSql);
                    continue;
                }
                std::vector<std::string> conds;
                for (const Expr* c : on[i])
                    conds.push_back(emit(*c, whereCtx).sql);
                joins +=
                    " LEFT JOIN " + scope.sources[i].fromSql + " ON " + joinList(conds, " AND ");
            }
            from = joinList(base, ", ") + joins;
        } else {
            Ctx onCtx{&scope, Clause::On};
            std::vector<std::string> terms;
            for (const auto& term : core.from) {
                // idx adds one plus the join count of each earlier term, which is the position
                // where this term's source was pushed.
                std::size_t idx = 0;
                for (const auto& t : core.from) {
                    if (&t == &term)
                        break;
                    idx += 1 + t.joins.size();
                }
                std::string s = scope.sources[idx].fromSql;
                for (std::size_t j = 0; j < term.joins.size(); ++j) {
                    // The join type is copied as parsed. ON conditions use Clause::On, so a (+)
                    // inside them raises ORA-25156.
                    s += " " + term.joins[j].type + " " + scope.sources[idx + 1 + j].fromSql;
                    if (term.joins[j].on)
                        s += " ON " + emit(*term.joins[j].on, onCtx).sql;
                }
                terms.push_back(s);
            }
            from = joinList(terms, ", ");
            whereConjuncts = conjuncts;
        }

        out.sql = std::string("SELECT ") + (core.distinct ? "DISTINCT " : "") +
                  joinList(items, ", ") + " FROM " + from;
        if (!whereConjuncts.empty()) {
            std::vector<std::string> conds;
            for (const Expr* c : whereConjuncts)
                conds.push_back(emit(*c, whereCtx).sql);
            out.sql += " WHERE " + joinList(conds, " AND ");
        }
        Ctx groupCtx{&scope, Clause::GroupBy};
        std::vector<std::string> groups;
        for (const auto& g : core.groupBy)
            groups.push_back(emit(*g, groupCtx).sql);
        if (!groups.empty())
            out.sql += " GROUP BY " + joinList(groups, ", ");
        Ctx havingCtx{&scope, Clause::Having};
        if (core.having)
            out.sql += " HAVING " + emit(*core.having, havingCtx).sql;

        // ---- grouping rules
        bool aggregated = !groups.empty() || core.having != nullptr;
        // A block is aggregated when it has GROUP BY, HAVING or an aggregate in the select list.
        // Each select item and the HAVING must then be built from groups, aggregates or outer
        // names. A violation raises ORA-00937 without GROUP BY and ORA-00979 with it, and a * item
        // always fails.
        for (const auto& item : core.items)
            if (item.expr && hasAggregate(*item.expr))
                aggregated = true;
        if (aggregated) {
            const int code = groups.empty() ? 937 : 979;
            const char* message =
                groups.empty() ? "not a single-group group function" : "not a GROUP BY expression";
            for (const auto& item : core.items) {
                if (item.star)
                    throw OraError(code, message);
                checkGrouping(*item.expr, groups, selectCtx, code, message);
            }
            if (core.having)
                checkGrouping(*core.having, groups, havingCtx, code, message);
        }

        // A single-branch ORDER BY sees both the output names and the block's sources.
        if (orderOwner != nullptr && !orderOwner->orderBy.empty()) {
            scope.outputs = &out.columns;
            Ctx orderCtx{&scope, Clause::OrderBy};
            out.sql += writeOrderBy(orderOwner->orderBy, orderCtx, out.columns, false);
        }
        // Unknown columns are cleared, so callers such as the scalar-subquery case see an empty
        // list.
        if (!out.columnsKnown)
            out.columns.clear();
        return out;
    }
    if (orderOwner != nullptr && !orderOwner->orderBy.empty()) {
        Scope empty;
        empty.outputs = &out.columns;
        Ctx ctx{&empty, Clause::OrderBy};
        out.sql += writeOrderBy(orderOwner->orderBy, ctx, out.columns, true);
    }
    return out;
}

// -------------------------------------------------------------- statements

Translation SqliteWriter::select(const Query& query) {
    // Columns are reported only when they are known. params and usesSequence are copied as this
    // writer has gathered them.
    QueryOut q = writeQuery(query, nullptr);
    Translation t;
    t.kind = StatementKind::Select;
    t.sql = std::move(q.sql);
    if (q.columnsKnown)
        t.columns = std::move(q.columns);
    t.params = params_;
    t.usesSequence = usesSequence_;
    return t;
}

// Builds a FROM-less SELECT whose columns are named ARG1, ARG2 and so on. It uses an empty scope,
// so a name can only be a pseudo-column, a sequence or a catalog function.
Translation SqliteWriter::values(const std::vector<ExprPtr>& exprs) {
    Scope scope;
    Ctx ctx{&scope, Clause::Select};
    std::vector<std::string> items;
    Translation t;
    for (std::size_t i = 0; i < exprs.size(); ++i) {
        Typed v = emit(*exprs[i], ctx);
        const std::string name = "ARG" + std::to_string(i + 1);
        items.push_back(v.sql + " AS " + SqlText::quoteIdent(name));
        t.columns.push_back(resultColumn(name, v.type, v.size, v.fromBind));
    }
    t.kind = StatementKind::Select;
    t.sql = "SELECT " + joinList(items, ", ");
    t.params = params_;
    t.usesSequence = usesSequence_;
    return t;
}

Translation SqliteWriter::insert(const InsertStmt& stmt) {
    const CatalogTable& table = findTable(stmt.table.name, stmt.table.line, stmt.table.column);
    std::vector<const CatalogColumn*> targets;
    // Without a column list, every catalog column is a target, in catalog order. Listed names set
    // the error position first; an unknown one raises ORA-00904, and a repeat of the same catalog
    // entry raises ORA-00957.
    if (stmt.columns.empty()) {
        for (const auto& c : table.columns)
            targets.push_back(&c);
    } else {
        for (std::size_t i = 0; i < stmt.columns.size(); ++i) {
            const Ident& id = stmt.columns[i];
            std::tie(errorLine_, errorColumn_) = stmt.columnAt[i];
            auto it = std::find_if(table.columns.begin(), table.columns.end(),
                                   [&](const CatalogColumn& c) { return c.name == id.name; });
            if (it == table.columns.end())
                invalidIdentifier({id});
            if (std::any_of(targets.begin(), targets.end(),
                            [&](const CatalogColumn* c) { return c == &*it; }))
                throw OraError(957, "duplicate column name");
            targets.push_back(&*it);
        }
    }
    std::vector<std::string> cols;
    for (const auto* c : targets)
        cols.push_back(SqlText::quoteIdent(c->name));
    Translation t;
    t.kind = StatementKind::Insert;
    t.targetSchema = table.schema;
    t.targetTable = table.name;
    std::string sql =
        "INSERT INTO " + SqlText::quoteIdent(table.physical) + " (" + joinList(cols, ", ") + ") ";
    // Counts are checked only when the query's columns are known. With unknown columns the query
    // is appended as it is, without per-column conversion.
    if (stmt.select) {
        QueryOut q = writeQuery(*stmt.select, nullptr);
        if (q.columnsKnown && q.columns.size() > targets.size())
            throw OraError(913, "too many values");
        if (q.columnsKnown && q.columns.size() < targets.size())
            throw OraError(947, "not enough values");
        if (!q.columnsKnown) {
            sql += q.sql;
        } else {
            // The rows pass through a named CTE so that each column can be converted to its
            // target's type as INSERT ... VALUES does.
            Ctx ctx{nullptr, Clause::Value};
            // The result has the form WITH "ora$rows"("c1", "c2") AS (query) INSERT INTO table
            // (cols) SELECT the converted "c1", "c2" FROM "ora$rows". The Ctx has no scope because
            // stored never emits when it is given no expression.
            std::vector<std::string> names, vals;
            for (std::size_t i = 0; i < targets.size(); ++i) {
                const std::string name = SqlText::quoteIdent("c" + std::to_string(i + 1));
                names.push_back(name);
                vals.push_back(stored(nullptr, Typed{name, q.columns[i].type}, *targets[i], ctx));
            }
            sql = "WITH \"ora$rows\"(" + joinList(names, ", ") + ") AS (" + q.sql + ") " + sql +
                  "SELECT " + joinList(vals, ", ") + " FROM \"ora$rows\"";
        }
    } else {
        // VALUES must match the targets in count. Each value is emitted in an empty scope and then
        // converted for its column by stored.
        if (stmt.values.size() > targets.size())
            throw OraError(913, "too many values");
        if (stmt.values.size() < targets.size())
            throw OraError(947, "not enough values");
        Scope scope;
        Ctx ctx{&scope, Clause::Value};
        std::vector<std::string> vals;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const Expr& e = *stmt.values[i];
            vals.push_back(stored(&e, emit(e, ctx), *targets[i], ctx));
        }
        sql += "VALUES (" + joinList(vals, ", ") + ")";
        t.usesSequence = usesSequence_;
    }
    t.sql = std::move(sql);
    t.params = params_;
    return t;
}

Translation SqliteWriter::update(const UpdateStmt& stmt) {
    Scope scope;
    // makeSource builds the scope, alias included, that SET values and WHERE resolve against.
    // findTable supplies the catalog columns for the SET targets.
    scope.sources.push_back(makeSource(stmt.table, nullptr));
    const Source& src = scope.sources[0];
    const CatalogTable& table = findTable(stmt.table.name, stmt.table.line, stmt.table.column);
    Ctx ctx{&scope, Clause::Value};
    std::vector<std::string> sets;
    for (std::size_t i = 0; i < stmt.sets.size(); ++i) {
        const auto& [col, expr] = stmt.sets[i];
        // Each SET column gets its own error position and must exist, or ORA-00904 is raised. SET
        // values are emitted before WHERE, so their binds take the lower numbers.
        std::tie(errorLine_, errorColumn_) = stmt.setAt[i];
        auto it = std::find_if(table.columns.begin(), table.columns.end(),
                               [&](const CatalogColumn& c) { return c.name == col.name; });
        if (it == table.columns.end())
            invalidIdentifier({col});
        const std::string value = stored(expr.get(), emit(*expr, ctx), *it, ctx);
        sets.push_back(SqlText::quoteIdent(it->name) + " = " + value);
    }
    Translation t;
    t.kind = StatementKind::Update;
    t.targetSchema = table.schema;
    t.targetTable = table.name;
    t.sql = "UPDATE " + src.fromSql + " SET " + joinList(sets, ", ");
    // WHERE uses Clause::Value, so a (+) mark here raises ORA-30563.
    if (stmt.where)
        t.sql += " WHERE " + emit(*stmt.where, Ctx{&scope, Clause::Value}).sql;
    t.params = params_;
    return t;
}

Translation SqliteWriter::remove(const DeleteStmt& stmt) {
    Scope scope;
    scope.sources.push_back(makeSource(stmt.table, nullptr));
    const CatalogTable& table = findTable(stmt.table.name, stmt.table.line, stmt.table.column);
    Translation t;
    t.kind = StatementKind::Delete;
    t.targetSchema = table.schema;
    t.targetTable = table.name;
    // As in UPDATE, the target is the source's FROM text, alias included, and WHERE resolves
    // against that one source.
    t.sql = "DELETE FROM " + scope.sources[0].fromSql;
    if (stmt.where)
        t.sql += " WHERE " + emit(*stmt.where, Ctx{&scope, Clause::Value}).sql;
    t.params = params_;
    return t;
}

// Emits an expression against one table outside any query. Because qualify is false, columns come
// out bare: SAL + 1 becomes ("SAL" + 1).
std::string SqliteWriter::tableExpression(const Expr& expr, const CatalogTable& table) {
    Scope scope;
    Source src;
    src.isTable = true;
    src.schema = table.schema;
    src.table = table.name;
    src.alias = table.name;
    src.sqlName = table.name;
    src.qualify = false;
    for (const auto& c : table.columns)
        src.columns.push_back(resultColumn(c.name, c.type, c.length));
    scope.sources.push_back(std::move(src));
    return emit(expr, Ctx{&scope, Clause::Value}).sql;
}

} // namespace norva::server::translator
