/*
 * Provides the server's built-in routines in two forms. Some are SQL functions registered on a
 * SQLite connection; they read the session through the user-data pointer. Others are procedures
 * that callProcedure dispatches by qualified name; they change session state or write rows. The
 * routines table is the catalog used by find, provides and writes, and its sqlName spelling
 * matches the names registered in registerFunctions. Values cross between SQLite and Value through
 * argValue and resultValue, which both treat empty text as NULL. Pending inconsistencies live in
 * the session, so ADICIONA_INCONSISTENCIA calls fill a list that GRAVA_INCONSISTENCIA inserts and
 * ZERA_INCONSISTENCIA empties.
 */
#include "server/runtime/Builtins.h"

#include "server/OraError.h"
#include "server/SqlFunctions.h"
#include "server/runtime/SessionImpl.h"
#include "server/runtime/Sqlite.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace norva::server::runtime {
namespace {

// sqlName replaces every dot with '$': "NORVA.PKG_NORVA.GET_EMPRESA" becomes
// "NORVA$PKG_NORVA$GET_EMPRESA", the name registered below. Procedures keep the Unknown return
// type.
CatalogRoutine routine(const char* qualified, int minArgs, int maxArgs, bool procedure,
                       ColumnType returns = ColumnType::Unknown) {
    CatalogRoutine r;
    r.qualified = qualified;
    r.sqlName = qualified;
    for (auto& c : r.sqlName)
        if (c == '.')
            c = '$';
    r.minArgs = minArgs;
    r.maxArgs = maxArgs;
    r.procedure = procedure;
    r.returns = returns;
    return r;
}

const std::vector<CatalogRoutine>& routines() {
    // A function-local static, built once on first use, so the pointers that find returns stay
    // valid for the whole run.
    static const std::vector<CatalogRoutine> all = {
        routine("NORVA.PKG_NORVA.GET_EMPRESA", 0, 0, false, ColumnType::Number),
        routine("NORVA.PKG_NORVA.GET_NO_INSERT", 0, 0, false, ColumnType::Number),
        routine("NORVA.PKG_NORVA.GET_NO_UPDATE", 0, 0, false, ColumnType::Number),
        routine("NORVA.PKG_NORVA.GET_NO_DELETE", 0, 0, false, ColumnType::Number),
        routine("NORVA.PKG_NORVA.SET_EMPRESA", 1, 1, true),
        routine("NORVA.PKG_NORVA.SET_NO_INSERT", 1, 1, true),
        routine("NORVA.PKG_NORVA.SET_NO_UPDATE", 1, 1, true),
        routine("NORVA.PKG_NORVA.SET_NO_DELETE", 1, 1, true),
        routine("NORVA.PKG_ERRO.MENSAGEM_ERRO", 1, 1, false, ColumnType::Text),
        routine("NORVA.SO_NUMERO", 1, 1, false, ColumnType::Text),
        routine("NORVA.SET_NLS_PARAMETERS", 0, 0, true),
        routine("NORVA.DEFINE_DESVIO_RELOGIO", 1, 1, true),
        routine("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 0, 0, true),
        routine("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 0, 0, true),
        routine("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ADICIONA_INCONSISTENCIA", 6, 6, true),
        routine("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.SIMULA_CTB_ONLINE", 1, 1, true),
        routine("RAISE_APPLICATION_ERROR", 2, 3, true),
    };
    return all;
}

// Returns the pointer passed to sqlite3_create_function_v2 in add. NORVA$SO_NUMERO is registered
// with nullptr, so its body must not call this.
Session::Impl* sessionOf(sqlite3_context* ctx) {
    return static_cast<Session::Impl*>(sqlite3_user_data(ctx));
}

// Empty text becomes NULL, so '' and NULL behave alike inside these functions.
Value argValue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return Value::fromInt(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return Value::fromReal(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        std::string s(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                      static_cast<size_t>(sqlite3_value_bytes(v)));
        return s.empty() ? Value::null() : Value::fromText(s);
    }
    case SQLITE_BLOB:
        return Value::fromBlob(std::string(static_cast<const char*>(sqlite3_value_blob(v)),
                                           static_cast<size_t>(sqlite3_value_bytes(v))));
    default:
        return Value::null();
    }
}

// Dates travel as doubles. SQLITE_TRANSIENT makes SQLite copy the bytes, so v may be destroyed
// afterwards. Empty text goes back as NULL, matching argValue.
void resultValue(sqlite3_context* ctx, const Value& v) {
    switch (v.kind) {
    case Value::Kind::Null:
        sqlite3_result_null(ctx);
        break;
    case Value::Kind::Integer:
        sqlite3_result_int64(ctx, v.integer);
        break;
    case Value::Kind::Real:
    case Value::Kind::Date:
        sqlite3_result_double(ctx, v.real);
        break;
    case Value::Kind::Text:
        if (v.bytes.empty())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_text(ctx, v.bytes.data(), static_cast<int>(v.bytes.size()),
                                SQLITE_TRANSIENT);
        break;
    case Value::Kind::Blob:
        sqlite3_result_blob(ctx, v.bytes.data(), static_cast<int>(v.bytes.size()),
                            SQLITE_TRANSIENT);
        break;
    }
}

// Runs a C++ body and reports an OraError through SQLite with its Oracle text.
template <typename F> void guarded(sqlite3_context* ctx, F&& body) {
    try {
        body();
    } catch (const OraError& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (const std::exception& e) {
        // Any other standard exception is reported as internal error 600 carrying its what() text.
        sqlite3_result_error(ctx, OraError(600, e.what()).what(), -1);
    }
}

// Text must parse completely: " 12.5" gives 12.5 (strtod skips leading blanks), but "12.5 " and
// "12abc" throw. NULL and blobs always throw 6502 with `what` appended.
double numberArg(const Value& v, const char* what) {
    switch (v.kind) {
    case Value::Kind::Integer:
        return static_cast<double>(v.integer);
    case Value::Kind::Real:
    case Value::Kind::Date:
        return v.real;
    case Value::Kind::Text: {
        char* end = nullptr;
        double d = std::strtod(v.bytes.c_str(), &end);
        if (end && *end == '\0')
            return d;
        break;
    }
    default:
        break;
    }
    throw OraError(6502, std::string("PL/SQL: numeric or value error: ") + what);
}

std::string upper(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**) {
    // Registered as non-deterministic, so SQLite evaluates it on every call instead of reusing a
    // result.
    guarded(ctx, [&] { sqlite3_result_double(ctx, sessionOf(ctx)->sysdate()); });
}

void fnUser(sqlite3_context* ctx, int, sqlite3_value**) {
    const auto& user = sessionOf(ctx)->user;
    // Unlike resultValue, an empty user name is returned as empty text, not NULL. This function
    // has no guarded wrapper.
    sqlite3_result_text(ctx, user.c_str(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
}

void fnNextval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        auto name = argValue(argv[0]).bytes;
        // The sequence name is the argument's text. The session supplies the value and it is
        // returned as a double.
        sqlite3_result_double(ctx, sessionOf(ctx)->nextval(name));
    });
}

void fnCurrval(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        auto name = argValue(argv[0]).bytes;
        sqlite3_result_double(ctx, sessionOf(ctx)->currvalOf(name));
    });
}

void fnGetEmpresa(sqlite3_context* ctx, int, sqlite3_value**) {
    // These getters return whatever the matching SET_ procedure stored: a real or NULL for
    // EMPRESA, the raw argument for the NO_ flags.
    resultValue(ctx, sessionOf(ctx)->empresa);
}
void fnGetNoInsert(sqlite3_context* ctx, int, sqlite3_value**) {
    resultValue(ctx, sessionOf(ctx)->noInsert);
}
void fnGetNoUpdate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultValue(ctx, sessionOf(ctx)->noUpdate);
}
void fnGetNoDelete(sqlite3_context* ctx, int, sqlite3_value**) {
    resultValue(ctx, sessionOf(ctx)->noDelete);
}

void fnMensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        // Uses the session's own connection, so the message table is read in the caller's
        // database.
        resultValue(ctx, Builtins::friendlyMessage(sessionOf(ctx)->db, argValue(argv[0])));
    });
}

// Keeps only ASCII digits: "12.345.678/0001-90" gives "12345678000190". An input with no digits,
// or an empty one, gives NULL. It never touches the session, which is what allows nullptr user
// data and the deterministic flag.
void fnSoNumero(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string text(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                     static_cast<size_t>(sqlite3_value_bytes(argv[0])));
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    if (digits.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, digits.c_str(), static_cast<int>(digits.size()), SQLITE_TRANSIENT);
}

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

void add(sqlite3* db, const std::string& name, int args, Fn fn, Session::Impl* s, bool pure) {
    // SQLITE_DETERMINISTIC lets SQLite use the function in indexes and fold repeated calls. It is
    // only set for functions whose result depends on nothing but their arguments.
    int flags = SQLITE_UTF8 | (pure ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, name.c_str(), args, flags, s, fn, nullptr, nullptr, nullptr);
}

} // namespace

const CatalogRoutine* Builtins::find(const std::string& qualified) {
    for (const auto& r : routines())
        if (r.qualified == qualified)
            return &r;
    return nullptr;
}

// Matches either the exact name or any routine beneath object + "." in the name hierarchy.
// "NORVA.PKG_NORVA" and "NORVA" are both provided. "NORVA.PKG" is not, because the prefix must end
// at a dot.
bool Builtins::provides(const std::string& object) {
    for (const auto& r : routines())
        if (r.qualified == object || r.qualified.rfind(object + ".", 0) == 0)
            return true;
    return false;
}

bool Builtins::writes(const CatalogRoutine& r) {
    return r.qualified == "NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA" ||
           r.qualified == "NORVA.DEFINE_DESVIO_RELOGIO";
}

void Builtins::registerFunctions(sqlite3* db, Session::Impl* s) {
    // The ora_ functions have no catalog entry; they are internal names. Procedures are never
    // registered here; they run only through callProcedure.
    add(db, "ora_sysdate", 0, fnSysdate, s, false);
    add(db, "ora_user", 0, fnUser, s, false);
    add(db, "ora_nextval", 1, fnNextval, s, false);
    add(db, "ora_currval", 1, fnCurrval, s, false);
    add(db, "NORVA$PKG_NORVA$GET_EMPRESA", 0, fnGetEmpresa, s, false);
    add(db, "NORVA$PKG_NORVA$GET_NO_INSERT", 0, fnGetNoInsert, s, false);
    add(db, "NORVA$PKG_NORVA$GET_NO_UPDATE", 0, fnGetNoUpdate, s, false);
    add(db, "NORVA$PKG_NORVA$GET_NO_DELETE", 0, fnGetNoDelete, s, false);
    add(db, "NORVA$PKG_ERRO$MENSAGEM_ERRO", 1, fnMensagemErro, s, false);
    // Deterministic, so an index over the digits of a document can use it.
    add(db, "NORVA$SO_NUMERO", 1, fnSoNumero, nullptr, true);
}

// Finds the first "ORA-" followed by five digits. For codes 20000 to 20999 it returns the text
// after the code, e.g. "ORA-20001: Saldo insuficiente\nORA-06512..." gives "Saldo insuficiente".
// Other codes are looked up in NORVA$MENSAGEM_ERRO. Non-text input and an unmatched code return
// technical unchanged.
Value Builtins::friendlyMessage(sqlite3* db, const Value& technical) {
    if (technical.isNull())
        return technical;
    std::string text = technical.kind == Value::Kind::Text ? technical.bytes : std::string();
    size_t pos = text.find("ORA-");
    while (pos != std::string::npos) {
        // Five characters must follow "ORA-"; otherwise the search resumes just past this
        // occurrence.
        bool digits = pos + 9 <= text.size();
        for (size_t i = pos + 4; digits && i < pos + 9; ++i)
            digits = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (digits)
            break;
        pos = text.find("ORA-", pos + 4);
    }
    if (pos == std::string::npos)
        return technical;
    int code = std::atoi(text.substr(pos + 4, 5).c_str());
    if (code >= 20000 && code <= 20999) {
        // Application errors carry their own text for the user.
        size_t start = pos + 9;
        // Skips one ':' and any spaces. The text then runs to the first newline, with trailing
        // '\r' removed for CRLF text. An empty result falls back to the technical text.
        if (start < text.size() && text[start] == ':')
            ++start;
        while (start < text.size() && text[start] == ' ')
            ++start;
        size_t end = text.find('\n', start);
        std::string own = text.substr(start, end == std::string::npos ? end : end - start);
        while (!own.empty() && own.back() == '\r')
            own.pop_back();
        return own.empty() ? technical : Value::fromText(own);
    }
    sqlite3_stmt* st = nullptr;
    Value result = technical;
    // If the message table does not exist, prepare fails and the technical text is kept.
    if (sqlite3_prepare_v2(db,
                           "SELECT \"MENSAGEM\" FROM \"NORVA$MENSAGEM_ERRO\" WHERE \"NUMERO\" = ?1",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(st, 1, code);
        if (sqlite3_step(st) == SQLITE_ROW)
            result = columnValue(st, 0);
    }
    // Runs even when prepare failed; SQLite accepts a null statement here.
    sqlite3_finalize(st);
    return result;
}

// args are indexed without a size check, so callers must supply at least the routine's minArgs
// values. An unrecognized name raises PLS-00201 inside error 6550; this includes the catalog's
// functions, which have no branch here.
void Builtins::callProcedure(Session::Impl& s, const CatalogRoutine& r,
                             const std::vector<Value>& args) {
    const std::string& q = r.qualified;
    if (q == "NORVA.PKG_NORVA.SET_EMPRESA") {
        // Converting to a real makes GET_EMPRESA return a number even when the caller passed text:
        // "12" becomes 12.0, and non-numeric text raises 6502.
        s.empresa =
            args[0].isNull() ? Value::null() : Value::fromReal(numberArg(args[0], "empresa"));
    } else if (q == "NORVA.PKG_NORVA.SET_NO_INSERT") {
        s.noInsert = args[0];
    } else if (q == "NORVA.PKG_NORVA.SET_NO_UPDATE") {
        s.noUpdate = args[0];
    } else if (q == "NORVA.PKG_NORVA.SET_NO_DELETE") {
        s.noDelete = args[0];
    } else if (q == "NORVA.SET_NLS_PARAMETERS") {
        // Formats are fixed by the server: DD/MM/YYYY HH24:MI:SS, binary comparison and sort.
    } else if (q == "NORVA.DEFINE_DESVIO_RELOGIO") {
        // A NULL day count raises 6502 through numberArg. The offset is stored as text through
        // numberText.
        s.setSetting("SYSDATE_OFFSET_DAYS", numberText(numberArg(args[0], "dias")));
    } else if (q == "NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ADICIONA_INCONSISTENCIA") {
        // The six arguments fill the fields in the same order as the INSERT columns below.
        s.inconsistencies.push_back({args[0], args[1], args[2], args[3], args[4], args[5]});
    } else if (q == "NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.SIMULA_CTB_ONLINE") {
        // A NULL argument stores an empty name.
        std::string table = args[0].isNull() ? std::string() : upper(args[0].bytes);
        s.ctbFailTable = table;
    } else if (q == "NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA") {
        s.inconsistencies.clear();
        s.ctbFailTable.clear();
    } else if (q == "NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA") {
        // The statement is reset before each row so it can run once per pending entry. The list is
        // not emptied here, so calling GRAVA twice without ZERA inserts the same rows again.
        Stmt insert(s.db,
                    "INSERT INTO \"NORVA_FIS$INCONSISTENCIA_CONTABILIZACAO\" (\"CODIGO_EMPRESA\", "
                    "\"DATA\", \"CHAVE\", \"ESPECIE\", \"DOCUMENTO\", \"DESCRICAO_ERRO\") "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        for (const auto& i : s.inconsistencies) {
            sqlite3_reset(insert.get());
            const Value* values[] = {&i.empresa, &i.data,      &i.chave,
                                     &i.especie, &i.documento, &i.descricao};
            for (int k = 0; k < 6; ++k)
                insert.bind(k + 1, *values[k]);
            insert.step();
        }
    } else if (q == "RAISE_APPLICATION_ERROR") {
        double code = numberArg(args[0], "error number");
        // Only -20000 through -20999 are accepted: -20001 raises error 20001, while 20001 is
        // rejected with 21000 because it is greater than -20000.
        if (code > -20000 || code < -20999)
            throw OraError(21000, "error number argument to raise_application_error of " +
                                      numberText(code) + " is out of range");
        // The message is the text as given, empty for NULL, or a number formatted through
        // numberText.
        std::string msg = args[1].kind == Value::Kind::Text ? args[1].bytes
                          : args[1].isNull()                ? std::string()
                                                            : numberText(numberArg(args[1], "msg"));
        throw OraError(static_cast<int>(-code), msg);
    } else {
        throw OraError(6550, "PLS-00201: identifier '" + q + "' must be declared");
    }
}

} // namespace norva::server::runtime
