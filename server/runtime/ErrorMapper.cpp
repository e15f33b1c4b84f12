/*
 * Turns a failed SQLite call into an OraError with an ORA-style code and text. mapSqliteError
 * first hands messages that already begin with "ORA-" to parseOraMessage. It then maps extended
 * constraint codes, taking table names from SQLite's message or from the optional ErrorContext and
 * Oracle constraint names from ORA$CONSTRAINTS. Next it matches primary result codes and known
 * message texts, falling back to internal error 600. Physical names follow the schema$table form
 * that splitPhysical takes apart.
 */
#include "server/runtime/ErrorMapper.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace norva::server::runtime {
namespace {

bool startsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// "NORVA_PEC$VISITANTE.NOME" -> {"NORVA_PEC", "VISITANTE", "NOME"}
void splitPhysical(const std::string& qualified, std::string& schema, std::string& table,
                   std::string& column) {
    // Splits at the last dot and the first '$'. With no dot the column is empty; with no '$' the
    // schema is empty. "A$B$C.X" gives schema A, table B$C and column X.
    auto dot = qualified.rfind('.');
    std::string physical = dot == std::string::npos ? qualified : qualified.substr(0, dot);
    column = dot == std::string::npos ? std::string() : qualified.substr(dot + 1);
    auto dollar = physical.find('$');
    schema = dollar == std::string::npos ? std::string() : physical.substr(0, dollar);
    table = dollar == std::string::npos ? physical : physical.substr(dollar + 1);
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// The Oracle name of the constraint of a table whose kind and columns match, from the
// metadata recorded when the table was created.
std::string constraintName(sqlite3* db, const std::string& schema, const std::string& table,
                           const std::string& kind, const std::string& columns) {
    sqlite3_stmt* st = nullptr;
    std::string name;
    const char* sql = "SELECT CONSTRAINT_NAME FROM \"ORA$CONSTRAINTS\" WHERE SCHEMA_NAME = ?1 AND "
                      "TABLE_NAME = ?2 AND KIND = ?3 AND (?4 IS NULL OR COLUMNS = ?4) LIMIT 1";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, schema.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, table.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, kind.c_str(), -1, SQLITE_TRANSIENT);
        if (columns.empty())
            sqlite3_bind_null(st, 4);
        else
            sqlite3_bind_text(st, 4, columns.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    // The placeholder name is used when no row is found or prepare fails.
    return name.empty() ? "SYS_C00000" : name;
}

// "UNIQUE constraint failed: T.A, T.B" -> table T, columns "A,B"
void uniqueColumns(const std::string& detail, std::string& physical, std::string& columns) {
    size_t pos = 0;
    while (pos < detail.size()) {
        auto comma = detail.find(", ", pos);
        std::string item =
            detail.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        auto dot = item.rfind('.');
        if (dot != std::string::npos) {
            physical = item.substr(0, dot);
            if (!columns.empty())
                columns += ",";
            columns += item.substr(dot + 1);
        }
        if (comma == std::string::npos)
            break;
        pos = comma + 2;
    }
}

} // namespace

OraError parseOraMessage(const std::string& message) {
    // Needs "ORA-", five characters, a ':' at index 9 and some text after it. "ORA-01403: no data
    // found" gives code 1403 and "no data found". Anything else becomes code 0 carrying the whole
    // message.
    if (startsWith(message, "ORA-") && message.size() > 10 && message[9] == ':') {
        int code = std::atoi(message.substr(4, 5).c_str());
        std::string text = message.substr(10);
        if (!text.empty() && text[0] == ' ')
            text.erase(0, 1);
        return OraError(code, text);
    }
    return OraError(0, message);
}

OraError mapSqliteError(sqlite3* db, int rc, const ErrorContext* context) {
    std::string msg = sqlite3_errmsg(db);
    // The low byte strips the extended part, e.g. SQLITE_BUSY_SNAPSHOT becomes SQLITE_BUSY.
    int primary = rc & 0xff;
    if (startsWith(msg, "ORA-"))
        return parseOraMessage(msg);

    // The switch compares the full rc, so only extended constraint codes reach these cases; a bare
    // SQLITE_CONSTRAINT falls through to the checks below.
    switch (rc) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE: {
        std::string physical, columns, schema, table, column;
        // Skips "constraint failed: ". "UNIQUE constraint failed: NORVA_PEC$VISITANTE.NOME" gives
        // schema NORVA_PEC, table VISITANTE and columns "NOME". Primary keys are looked up under
        // kind "U" as well.
        uniqueColumns(msg.substr(msg.find(':') + 2), physical, columns);
        splitPhysical(physical, schema, table, column);
        std::string name = constraintName(db, schema, table, "U", columns);
        return OraError(1, "unique constraint (" + schema + "." + name + ") violated");
    }
    case SQLITE_CONSTRAINT_NOTNULL: {
        std::string schema, table, column;
        splitPhysical(msg.substr(msg.find(':') + 2), schema, table, column);
        std::string target =
            "(" + quoted(schema) + "." + quoted(table) + "." + quoted(column) + ")";
        // Only an Update context gives 1407; a missing context is reported as an insert.
        if (context && context->kind == StatementKind::Update)
            return OraError(1407, "cannot update " + target + " to NULL");
        return OraError(1400, "cannot insert NULL into " + target);
    }
    case SQLITE_CONSTRAINT_CHECK: {
        // SQLite names only the constraint here, so schema and table come from the context. A name
        // prefixed ORA12899$ carries the column after its nine-character prefix.
        std::string name = msg.substr(msg.find(':') + 2);
        std::string schema = context ? context->targetSchema : std::string();
        std::string table = context ? context->targetTable : std::string();
        if (startsWith(name, "ORA12899$"))
            return OraError(12899, "value too large for column " + quoted(schema) + "." +
                                       quoted(table) + "." + quoted(name.substr(9)));
        if (startsWith(name, "ORA01438$"))
            return OraError(1438, "value larger than specified precision allowed for this column");
        return OraError(2290, "check constraint (" + schema + "." + name + ") violated");
    }
    case SQLITE_CONSTRAINT_FOREIGNKEY: {
        std::string schema = context ? context->targetSchema : std::string();
        std::string table = context ? context->targetTable : std::string();
        // SQLite's message does not name the foreign key, so the target table's first "R"
        // constraint is reported. A Delete means a child row still refers to the row.
        std::string name = constraintName(db, schema, table, "R", "");
        if (context && context->kind == StatementKind::Delete)
            return OraError(2292, "integrity constraint (" + schema + "." + name +
                                      ") violated - child record found");
        return OraError(2291, "integrity constraint (" + schema + "." + name +
                                  ") violated - parent key not found");
    }
    default:
        break;
    }

    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return OraError(54, "resource busy and acquire with NOWAIT specified or timeout expired");
    if (startsWith(msg, "no such table:"))
        return OraError(942, "table or view does not exist");
    // Each dotted part is quoted separately: "no such column: t.x" becomes "t"."x": invalid
    // identifier.
    if (startsWith(msg, "no such column:") || startsWith(msg, "no such function:")) {
        std::string name = msg.substr(msg.find(':') + 2);
        std::string out;
        size_t start = 0;
        for (;;) {
            auto dot = name.find('.', start);
            out += quoted(
                name.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            if (dot == std::string::npos)
                break;
            out += ".";
            start = dot + 1;
        }
        return OraError(904, out + ": invalid identifier");
    }
    if (msg.find("already exists") != std::string::npos)
        return OraError(955, "name is already used by an existing object");
    if (startsWith(msg, "ambiguous column name:"))
        return OraError(918, "column ambiguously defined");
    if (msg.find("do not have the same number of result columns") != std::string::npos)
        return OraError(1789, "query block has incorrect number of result columns");
    if (primary == SQLITE_FULL)
        return OraError(1653, "unable to extend table: the database is full");
    if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN)
        return OraError(1114, "IO error writing block to file: " + msg);
    if (primary == SQLITE_READONLY)
        return OraError(16000, "database open for read-only access");
    // Anything unrecognized keeps SQLite's own message inside the brackets.
    return OraError(600, "internal error code, arguments: [" + msg + "]");
}

} // namespace norva::server::runtime
