// Runs translated statements on an in-memory SQLite with the module's tables created from
// their translated CREATE TABLE, to check that the emitted SQL executes and returns the rows
// Oracle would. The ora_* functions are simple stand-ins registered here.

#include "FakeCatalog.h"
#include "server/OraError.h"
#include "server/translator/SqlText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace norva::server;
using testing::ElementsAre;

namespace {

using Row = std::vector<std::string>; // values as text, "NULL" for null

// Returns the value's text, or an empty string for SQL NULL because sqlite3_value_text gives a
// null pointer there. Callers rely on this so that a null argument behaves like '' when
// concatenated.
std::string text(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// Every text result goes through here, so any function that produces an empty string returns SQL
// NULL instead. For example, digits of "abc" yields "" and therefore NULL.
void resultText(sqlite3_context* c, const std::string& s) {
    if (s.empty())
        sqlite3_result_null(c); // Oracle: empty text is null
    else
        sqlite3_result_text(c, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Null operands become "" through text(), so 'a' || NULL || 'b' gives "ab". Two null operands give
// "", which resultText turns back into NULL.
void concat(sqlite3_context* c, int, sqlite3_value** a) {
    resultText(c, text(a[0]) + text(a[1]));
}

// Only a real SQL NULL selects the fallback. An empty string reaches here as NULL only if the
// translated SQL already turned '' into null, as the nvl('', 'vazio') case expects.
void nvl(sqlite3_context* c, int, sqlite3_value** a) {
    sqlite3_result_value(c, sqlite3_value_type(a[0]) == SQLITE_NULL ? a[1] : a[0]);
}

// Hands the argument back unchanged with its storage class, so ora_date is a no-op over the
// numeric day values the tests bind.
void passThrough(sqlite3_context* c, int, sqlite3_value** a) {
    sqlite3_result_value(c, a[0]);
}

// Integers, reals and NULL pass through unchanged. Text must parse completely: "12.5" gives 12.5,
// but "12a" and "" raise the ORA-01722 message. That message becomes the step error run() reports.
void number(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) != SQLITE_TEXT) {
        sqlite3_result_value(c, a[0]);
        return;
    }
    const std::string s = text(a[0]);
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0') {
        sqlite3_result_error(c, "ORA-01722: invalid number", -1);
        return;
    }
    sqlite3_result_double(c, d);
}

// Scales by 10^places, rounds and scales back. For example, 2.345 with 2 gives round(234.5) = 235,
// then 2.35. An integral result is returned as an int64 so run() prints "3" rather than a float.
// NULL input gives NULL.
void round(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    const double scale = std::pow(10.0, sqlite3_value_int(a[1]));
    const double r = std::round(sqlite3_value_double(a[0]) * scale) / scale;
    if (r == std::trunc(r))
        return sqlite3_result_int64(c, static_cast<sqlite3_int64>(r));
    sqlite3_result_double(c, r);
}

// Always yields a double, so 7 / 2 gives 3.5 rather than SQLite's integer 3. A NULL on either side
// gives NULL.
void divide(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL || sqlite3_value_type(a[1]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    sqlite3_result_double(c, sqlite3_value_double(a[0]) / sqlite3_value_double(a[1]));
}

// Follows Oracle positions: 0 counts as 1, and a negative start counts from the end. For "abcdef",
// -2 becomes 6 - 2 + 1 = 5, giving "ef". A start past either end, or a length below 1, gives NULL.
void substr(sqlite3_context* c, int n, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    const std::string s = text(a[0]);
    long p = sqlite3_value_int(a[1]);
    if (p == 0)
        p = 1;
    if (p < 0)
        p = static_cast<long>(s.size()) + p + 1;
    if (p < 1 || p > static_cast<long>(s.size()))
        return sqlite3_result_null(c);
    // Without a third argument the whole string length is used. std::string::substr clamps any
    // length that runs past the end.
    const long len = n > 2 ? sqlite3_value_int(a[2]) : static_cast<long>(s.size());
    if (len < 1)
        return sqlite3_result_null(c);
    resultText(c, s.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(len)));
}

// Appends whole copies of the pad until the width is reached, then cuts to the width. For example,
// 'ab', 5, 'xy' builds "abxyxy" and returns "abxyx". A result of width 0 is empty and so NULL.
void rpad(sqlite3_context* c, int n, sqlite3_value** a) {
    std::string s = text(a[0]);
    const std::size_t width = static_cast<std::size_t>(sqlite3_value_int(a[1]));
    const std::string pad = n > 2 ? text(a[2]) : " ";
    while (s.size() < width)
        s += pad;
    resultText(c, s.substr(0, width));
}

// Case mapping is left to SqlText::upper. The expression test expects 'josé' to come back as
// "JOSé", so non-ASCII bytes stay unchanged.
void upper(sqlite3_context* c, int, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL)
        return sqlite3_result_null(c);
    resultText(c, translator::SqlText::upper(text(a[0])));
}

// Keeps only ASCII digits, so "111.222.333-44" becomes "11122233344". This lets documents typed
// with different punctuation compare equal. Input with no digits, including NULL, gives NULL.
void digits(sqlite3_context* c, int, sqlite3_value** a) {
    std::string out;
    for (char ch : text(a[0]))
        if (ch >= '0' && ch <= '9')
            out += ch;
    resultText(c, out);
}

// The format argument is ignored. The text is always read as day/month/year and converted with
// SqlText::dayNumber into the same numeric day scale the DATA columns hold. Fewer than three
// numbers raises ORA-01861.
void toDate(sqlite3_context* c, int, sqlite3_value** a) {
    int d = 0, m = 0, y = 0;
    if (std::sscanf(text(a[0]).c_str(), "%d/%d/%d", &d, &m, &y) != 3)
        return sqlite3_result_error(c, "ORA-01861: literal does not match format string", -1);
    sqlite3_result_double(c, translator::SqlText::dayNumber(y, m, d));
}

// A fixed user name lets the audit test check the USUARIO column exactly.
void user(sqlite3_context* c, int, sqlite3_value**) {
    resultText(c, "GATE");
}
// A fixed day number with a half-day fraction, so an inserted SYSDATE can be compared exactly
// ("45721.500000").
void sysdate(sqlite3_context* c, int, sqlite3_value**) {
    sqlite3_result_double(c, 45721.5);
}
// Always reports company 1 for the package function the utility test calls.
void company(sqlite3_context* c, int, sqlite3_value**) {
    sqlite3_result_int(c, 1);
}

// The counter is function-static, so it is shared by every sequence name and every test in the
// process. The first call returns 101, and later values depend on test order. Tests therefore
// check only the row count.
void nextval(sqlite3_context* c, int, sqlite3_value**) {
    static int counter = 100;
    sqlite3_result_int(c, ++counter);
}

// One named bind for run(). The name must equal the parameter name the translation reports.
// Numeric values are bound as doubles via std::stod, and the text "NULL" binds SQL NULL whatever
// the flag.
struct Bound {
    std::string name;
    std::string value; // text; "NULL" for null
    bool numeric = false;
};

class ExecutionTest : public testing::Test {
protected:
    // Each test gets a fresh in-memory database, so rows never leak between tests. Only the
    // nextval counter carries over.
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // With double-quoted string literals disabled in DML and DDL, a quoted name that resolves
        // to no column fails instead of silently becoming a string.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        struct Fn {
            const char* name;
            int args;
            void (*fn)(sqlite3_context*, int, sqlite3_value**);
        };
        // ora_substr is registered once for 2 and once for 3 arguments. The argc passed to substr
        // tells the two forms apart.
        const Fn fns[] = {
            {"ora_concat", 2, concat},      {"ora_nvl", 2, nvl},
            {"ora_date", 1, passThrough},   {"ora_number", 1, number},
            {"ora_div", 2, divide},         {"ora_round", 2, round},
            {"ora_substr", 2, substr},      {"ora_substr", 3, substr},
            {"ora_rpad", 2, rpad},          {"ora_upper", 1, upper},
            {"ora_to_date", 2, toDate},     {"ora_user", 0, user},
            {"ora_sysdate", 0, sysdate},    {"ora_nextval", 1, nextval},
            {"NORVA$SO_NUMERO", 1, digits}, {"NORVA$PKG_NORVA$GET_EMPRESA", 0, company},
        };
        for (const auto& f : fns)
            sqlite3_create_function(db_, f.name, f.args, SQLITE_UTF8, nullptr, f.fn, nullptr,
                                    nullptr);
        exec("PRAGMA case_sensitive_like=ON");
        // DUAL yields exactly one row, so the constant-expression queries return a single row.
        exec("CREATE TEMP VIEW DUAL(DUMMY) AS SELECT 'X'");
        const test::FakeCatalog noTables(false);
        // Each module table is created from its own translated CREATE. Each create must yield
        // exactly one DDL entry, and every SQLite statement it expands to must run. A failure here
        // stops the test before its body runs.
        for (const auto& create : catalog_.createStatements()) {
            Translation t = translate(create, noTables);
            ASSERT_EQ(t.ddl.size(), 1u) << create;
            for (const auto& s : t.ddl[0].sqlite)
                exec(s);
        }
    }

    void TearDown() override { sqlite3_close(db_); }

    // ASSERT_EQ only returns from exec itself, so a caller keeps going after a failed statement.
    // The failure still marks the test and prints SQLite's message with the SQL.
    void exec(const std::string& sql) {
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
            << (err ? err : "") << "\n"
            << sql;
    }

    // Translate, bind by name and run; returns the rows (values as text).
    std::vector<Row> run(const std::string& oracle, const std::vector<Bound>& binds = {}) {
        // On a failed prepare the test is marked failed and an empty result is returned, but
        // lastColumns_ and lastError_ keep the previous statement's values.
        Translation t = translate(oracle, catalog_);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, t.sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << "\n" << t.sql;
            return {};
        }
        // Parameter i binds to position i + 1. Every Bound whose name equals that parameter's name
        // is applied, so a name used twice in the SQL, as :RG_CPF is, gets bound at each position.
        // Parameters with no matching Bound stay unbound, which SQLite treats as NULL.
        for (std::size_t i = 0; i < t.params.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            for (const auto& b : binds) {
                if (b.name != t.params[i])
                    continue;
                if (b.value == "NULL")
                    sqlite3_bind_null(st, n);
                else if (b.numeric)
                    sqlite3_bind_double(st, n, std::stod(b.value));
                else
                    sqlite3_bind_text(st, n, b.value.c_str(), -1, SQLITE_TRANSIENT);
            }
        }
        std::vector<Row> rows;
        int rc = 0;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Row row;
            // Values are rendered as text for comparison. NULL becomes "NULL", and a float with no
            // fraction prints as an integer, so 4.0 gives "4". Other floats use std::to_string's
            // six decimals, so 45722.5 gives "45722.500000".
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_NULL) {
                    row.push_back("NULL");
                } else if (sqlite3_column_type(st, c) == SQLITE_FLOAT) {
                    const double d = sqlite3_column_double(st, c);
                    row.push_back(d == static_cast<long long>(d)
                                      ? std::to_string(static_cast<long long>(d))
                                      : std::to_string(d));
                } else {
                    row.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                }
            }
            rows.push_back(std::move(row));
        }
        // Column names are read after stepping, so they are available even when no row came back,
        // as the probe and criteria checks need.
        lastColumns_.clear();
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            lastColumns_.push_back(sqlite3_column_name(st, c));
        // A step error ends the loop. The rows gathered before it are still returned, and the
        // error text is kept for the caller to check.
        if (rc != SQLITE_DONE)
            lastError_ = sqlite3_errmsg(db_);
        else
            lastError_.clear();
        sqlite3_finalize(st);
        return rows;
    }

    // A small register: two visits with an employee/company, one without either, an
    // employee whose entity has a document, and entities.
    void fillRegister() {
        // Tables are filled through their SQLite names, which join schema and table with '$'.
        exec("INSERT INTO \"NORVA_FIS$EMPRESA\" VALUES (1, 'Matriz', NULL), (2, 'Filial', NULL)");
        exec("INSERT INTO \"NORVA$EMPRESAS_PERMITIDAS\" VALUES (2), (1)");
        exec("INSERT INTO \"NORVA_RH$FUNCIONARIO\" VALUES (10, 'JOANA LIMA', 500), "
             "(11, 'PEDRO SOUZA', NULL)");
        exec("INSERT INTO \"NORVA_VEN$ENTIDADE\" VALUES (500, 'JOANA LIMA', '111.222.333-44', 1), "
             "(501, 'JOSE TRANSPORTES', '99.888.777/0001-66', 1), "
             "(502, 'JOSE INATIVO', '555', 0)");
        // Inserts go through the translator and run() so the translated INSERT and its named binds
        // are exercised too.
        const std::string insert =
            "INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, "
            "CODIGO_FUNCIONARIO, CODIGO_EMPRESA, HORA_ENTRADA, HORA_SAIDA, RG_CPF) "
            "VALUES (:ID, :DATA, :NOME, :FUNC, :EMP, :ENTRADA, :SAIDA, :DOC)";
        // Each visit enters on the same day number it is dated. A numeric bind of "NULL" stores
        // SQL NULL.
        auto visit = [&](const char* id, const char* day, const char* name, const char* func,
                         const char* emp, const char* saida, const char* doc) {
            run(insert, {{"ID", id, true},
                         {"DATA", day, true},
                         {"NOME", name},
                         {"FUNC", func, true},
                         {"EMP", emp, true},
                         {"ENTRADA", day, true},
                         {"SAIDA", saida, true},
                         {"DOC", doc}});
            ASSERT_EQ(lastError_, "");
        };
        // Visit 1 is the only one with an exit time, so later tests use it to tell nulls from
        // values. Visits 2 and 3 share one day, and visit 4 falls on the next day.
        visit("1", "45720", "ANA", "10", "1", "45720.7", "12.345.678-9");
        visit("2", "45721", "BRUNO", "10", "NULL", "NULL", "NULL");
        visit("3", "45721", "CARLA", "NULL", "2", "NULL", "123456789");
        visit("4", "45722", "DIEGO", "11", "NULL", "NULL", "777");
    }

    test::FakeCatalog catalog_;
    sqlite3* db_ = nullptr;
    std::vector<std::string> lastColumns_;
    std::string lastError_;
};

const char* const kVisitList = "SELECT /*PRG #3438*/ *\n"
                               "  FROM (SELECT V.*,\n"
                               "                             F.NOME NOME_FUNCIONARIO,\n"
                               "                            E.RAZAO_SOCIAL\n"
                               "                 FROM NORVA_PEC.VISITANTE V,\n"
                               "                            NORVA_RH.FUNCIONARIO F,\n"
                               "                            NORVA_FIS.EMPRESA E\n"
                               "         WHERE V.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO(+)\n"
                               "               AND V.CODIGO_EMPRESA = E.CODIGO_EMPRESA(+)\n"
                               "               AND V.DATA               BETWEEN :DATA_INICIAL AND "
                               ":DATA_FINAL + 0.99999\n"
                               "           /* FILTRO */\n"
                               "        ORDER BY V.ID_VISITANTE\n"
                               "       )\n"
                               " \n"
                               " ";

// The first branch matches visits by the digits of their own document, falling back to the
// document of the employee's entity. The second branch lists entities whose document matches, with
// ID_VISITANTE 0, so they sort after any visit under the descending order.
const char* const kDocumentSearch =
    " SELECT TMP.*\n"
    "   FROM (\n"
    "          SELECT V.NOME_VISITANTE,\n"
    "                 V.RG_CPF,\n"
    "                 V.PLACA,\n"
    "                 V.EMPRESA,\n"
    "                 V.VEICULO,\n"
    "                 V.CODIGO_FUNCIONARIO,\n"
    "                 V.CODIGO_EMPRESA,\n"
    "                 F.NOME NOME_FUNCIONARIO,\n"
    "                 E.RAZAO_SOCIAL,\n"
    "                 V.ID_VISITANTE\n"
    "            FROM NORVA_PEC.VISITANTE  V,\n"
    "                 NORVA_RH.FUNCIONARIO F,\n"
    "                 NORVA_VEN.ENTIDADE   EN,\n"
    "                 NORVA_FIS.EMPRESA    E\n"
    "           WHERE V.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO(+)\n"
    "             AND F.ID_ENTIDADE = EN.ID_ENTIDADE(+)\n"
    "             AND V.CODIGO_EMPRESA = E.CODIGO_EMPRESA(+)\n"
    "             AND NORVA.SO_NUMERO(NVL(V.RG_CPF, EN.CPF_CNPJ)) = NORVA.SO_NUMERO(:RG_CPF)\n"
    "           UNION\n"
    "          SELECT EN.NOME NOME_VISITANTE,\n"
    "                 EN.CPF_CNPJ,\n"
    "                 NULL PLACA,\n"
    "                 NULL EMPRESA,\n"
    "                 NULL VEICULO,\n"
    "                 F.CODIGO_FUNCIONARIO,\n"
    "                 NULL CODIGO_EMPRESA,\n"
    "                 F.NOME NOME_FUNCIONARIO,\n"
    "                 NULL RAZAO_SOCIAL,\n"
    "                 0 ID_VISITANTE\n"
    "            FROM NORVA_VEN.ENTIDADE EN,\n"
    "                 NORVA_RH.FUNCIONARIO F\n"
    "           WHERE EN.ID_ENTIDADE = F.ID_ENTIDADE(+)\n"
    "             AND NORVA.SO_NUMERO(EN.CPF_CNPJ) = NORVA.SO_NUMERO(:RG_CPF)) TMP\n"
    "    ORDER BY TMP.ID_VISITANTE DESC";

// The first branch keeps, per digits-only document, only the visit with the highest ID. The second
// branch adds active entities. SUBSTR from 0 relies on Oracle treating position 0 as 1.
const char* const kVisitorLookup =
    "SELECT SUBSTR(V.NOME_VISITANTE,0,60) \"Visitante\", V.RG_CPF \"RG/CPF\"\n"
    "  FROM NORVA_PEC.VISITANTE V,\n"
    "       (SELECT MAX(TMP.ID_VISITANTE) ID_VISITANTE, TMP.RG_CPF\n"
    "          FROM ( SELECT V.ID_VISITANTE, NORVA.SO_NUMERO(V.RG_CPF) RG_CPF\n"
    "                   FROM NORVA_PEC.VISITANTE V )TMP\n"
    "         GROUP BY TMP.RG_CPF) V1\n"
    " WHERE V.ID_VISITANTE = V1.ID_VISITANTE\n"
    "UNION\n"
    "SELECT SUBSTR(E.NOME, 0,60) \"Visitante\", E.CPF_CNPJ \"RG/CPF\"\n"
    "  FROM NORVA_VEN.ENTIDADE E\n"
    " WHERE NVL(E.ATIVA,0) = 1\n"
    " GROUP BY NOME, CPF_CNPJ";

// column 0 (id), 2 (name), 12 (employee name), 13 (company name) of the list's rows
std::vector<Row> listColumns(const std::vector<Row>& rows) {
    // Uses at() so that a row with fewer columns than the list's 14 throws instead of reading past
    // the end.
    std::vector<Row> out;
    for (const auto& r : rows)
        out.push_back({r.at(0), r.at(2), r.at(12), r.at(13)});
    return out;
}

// A single-day range of 45721 selects visits 2 and 3. Each keeps its row even though one lacks a
// company and the other an employee, because both joins are outer.
TEST_F(ExecutionTest, VisitListKeepsVisitsWithoutEmployeeOrCompany) {
    fillRegister();
    const std::vector<Bound> day = {{"DATA_INICIAL", "45721", true}, {"DATA_FINAL", "45721", true}};
    EXPECT_THAT(
        listColumns(run(kVisitList, day)),
        ElementsAre(Row{"2", "BRUNO", "JOANA LIMA", "NULL"}, Row{"3", "CARLA", "NULL", "Filial"}));
    EXPECT_EQ(lastColumns_.size(), 14u);
    EXPECT_EQ(lastColumns_[12], "NOME_FUNCIONARIO");

    // the end bound reaches 23:59:59 of the final day; pending-only swapped into the placeholder
    std::string pending = kVisitList;
    pending.replace(pending.find("/* FILTRO */"), 12, "AND hora_saida IS NULL ");
    const std::vector<Bound> period = {{"DATA_INICIAL", "45720", true},
                                       {"DATA_FINAL", "45721", true}};
    // The two-day range covers visits 1 to 3, while visit 4 lies after it. The pending filter then
    // drops visit 1, the only visit with an exit time.
    EXPECT_EQ(run(kVisitList, period).size(), 3u);
    EXPECT_THAT(
        listColumns(run(pending, period)),
        ElementsAre(Row{"2", "BRUNO", "JOANA LIMA", "NULL"}, Row{"3", "CARLA", "NULL", "Filial"}));

    // the framework's filter and order blocks after the inline view, then the probe
    const std::string filtered = std::string(kVisitList) +
                                 "\n/* Clausula WHERE */\nWHERE \n  \"NOME_VISITANTE\" LIKE 'C%'\n"
                                 "OR  \"DATA\" BETWEEN TO_DATE('05/03/2025', 'DD-MM-YYYY') AND "
                                 "TO_DATE('05/03/2025', 'DD-MM-YYYY')\n"
                                 "/* Clausula ORDER BY */\nORDER BY \"NOME_FUNCIONARIO\" DESC";
    // The appended WHERE applies to the inline view's columns. Under ORDER BY ... DESC, Oracle
    // places the null employee name first, so visit 3 precedes visit 2.
    EXPECT_THAT(
        listColumns(run(filtered, period)),
        ElementsAre(Row{"3", "CARLA", "NULL", "Filial"}, Row{"2", "BRUNO", "JOANA LIMA", "NULL"}));
    const std::string probe =
        std::string(kVisitList) +
        "\n/* Clausula WHERE */\nWHERE \n  \"ID_VISITANTE\" IN (1,2)\nAND 1 = 0";
    // The AND 1 = 0 must still give an error-free statement with no rows.
    EXPECT_TRUE(run(probe, period).empty());
    EXPECT_EQ(lastError_, "");
}

// With the document 111.222.333-44 the first branch finds visit 2 through its employee's entity.
// Visit 1's own document has different digits. The second branch adds entity 500 as ID 0, and the
// descending order puts 2 before 0.
TEST_F(ExecutionTest, DocumentSearchFollowsTheEmployeesEntity) {
    fillRegister();
    // visit 2 has no document of its own: its employee's entity supplies it
    auto rows = run(kDocumentSearch, {{"RG_CPF", "111.222.333-44"}});
    ASSERT_EQ(rows.size(), 2u) << lastError_;
    EXPECT_THAT(rows[0], ElementsAre("BRUNO", "NULL", "NULL", "NULL", "NULL", "10", "NULL",
                                     "JOANA LIMA", "NULL", "2"));
    EXPECT_THAT(rows[1], ElementsAre("JOANA LIMA", "111.222.333-44", "NULL", "NULL", "NULL", "10",
                                     "NULL", "JOANA LIMA", "NULL", "0"));
    // same digits typed two ways: most recent visit first
    rows = run(kDocumentSearch, {{"RG_CPF", "123456789"}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "CARLA");
    EXPECT_EQ(rows[0][8], "Filial");
    EXPECT_EQ(rows[1][0], "ANA");
    EXPECT_EQ(rows[1][8], "Matriz");
}

// The document groups are 123456789 (max visit 3), NULL (visit 2) and 777 (visit 4), so visit 1
// drops out. Only entities 500 and 501 are active, so entity 502 is left out.
TEST_F(ExecutionTest, LookupsWrapTheCallersStatement) {
    fillRegister();
    const std::string wrapped = std::string("SELECT * FROM (\n") + kVisitorLookup +
                                "\n)\n/* Clausula WHERE */\n/* Clausula ORDER BY */";
    EXPECT_THAT(run(wrapped), ElementsAre(Row{"BRUNO", "NULL"}, Row{"CARLA", "123456789"},
                                          Row{"DIEGO", "777"}, Row{"JOANA LIMA", "111.222.333-44"},
                                          Row{"JOSE TRANSPORTES", "99.888.777/0001-66"}));
    EXPECT_THAT(lastColumns_, ElementsAre("Visitante", "RG/CPF"));

    const std::string searched = std::string("SELECT * FROM (\n") + kVisitorLookup +
                                 "\n)\n/* Clausula WHERE */\nWHERE Upper(\"Visitante\") LIKE "
                                 "'%JO%'\n/* Clausula ORDER BY */\nORDER BY \"Visitante\"";
    // Only active entity names contain JO, so the inactive entity stays out of the search as well.
    EXPECT_THAT(run(searched), ElementsAre(Row{"JOANA LIMA", "111.222.333-44"},
                                           Row{"JOSE TRANSPORTES", "99.888.777/0001-66"}));

    const std::string companies =
        "SELECT T.*  FROM (\nSELECT CODIGO_EMPRESA \"Codigo\",RAZAO_SOCIAL \"Razão Social\"\n"
        "  FROM ( SELECT CODIGO_EMPRESA, RAZAO_SOCIAL\n           FROM NORVA_FIS.EMPRESA\n"
        "          WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM "
        "NORVA.EMPRESAS_PERMITIDAS)\n          ORDER BY RAZAO_SOCIAL )\n) T \n"
        "/* Clausula WHERE */\nWHERE \"Codigo\" >= '1'\n/* Clausula ORDER BY */";
    // The inner ORDER BY on the company name decides the order, putting company 2 before company
    // 1. The quoted alias with an accent must survive as the column name.
    EXPECT_THAT(run(companies), ElementsAre(Row{"2", "Filial"}, Row{"1", "Matriz"}));
    EXPECT_THAT(lastColumns_, ElementsAre("Codigo", "Razão Social"));

    const std::string employees =
        "SELECT * FROM (\nSELECT /*PRG #3439*/ Codigo_Funcionario \"Código\", Nome \"Nome\"\n"
        "  FROM NORVA_RH.Funcionario\n)\n/* Clausula WHERE */\nWHERE \"Nome\" = 'PEDRO SOUZA'\n"
        "/* Clausula ORDER BY */\nORDER BY \"Nome\"";
    EXPECT_THAT(run(employees), ElementsAre(Row{"11", "PEDRO SOUZA"}));
}

// FUNCIONARIO is listed before VISITANTE in FROM, so the rewrite cannot rely on FROM order to find
// the outer side. Rows are compared whole after ORDER BY 1.
TEST_F(ExecutionTest, OuterJoinRewritesReturnOraclesRows) {
    fillRegister();
    struct Case {
        const char* where;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        // optional table listed first in FROM
        {"V.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO(+)",
         {{"ANA", "JOANA LIMA"},
          {"BRUNO", "JOANA LIMA"},
          {"CARLA", "NULL"},
          {"DIEGO", "PEDRO SOUZA"}}},
        // a constant condition with (+) belongs to the join
        {"V.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO(+) AND F.NOME(+) = 'PEDRO SOUZA'",
         {{"ANA", "NULL"}, {"BRUNO", "NULL"}, {"CARLA", "NULL"}, {"DIEGO", "PEDRO SOUZA"}}},
        // without (+) it filters the joined rows
        {"V.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO(+) AND F.NOME = 'PEDRO SOUZA'",
         {{"DIEGO", "PEDRO SOUZA"}}},
        // IS NULL without (+): anti-join
        {"V.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO(+) AND F.NOME IS NULL", {{"CARLA", "NULL"}}},
        // marked column inside an expression
        {"V.CODIGO_FUNCIONARIO + 0 = F.CODIGO_FUNCIONARIO(+) + 0 AND V.ID_VISITANTE > 2",
         {{"CARLA", "NULL"}, {"DIEGO", "PEDRO SOUZA"}}},
    };
    // The condition is appended to the same two-table SELECT. On a failure the message carries the
    // condition and any step error.
    for (const auto& c : cases)
        EXPECT_EQ(run(std::string("SELECT V.NOME_VISITANTE, F.NOME FROM NORVA_RH.FUNCIONARIO F, "
                                  "NORVA_PEC.VISITANTE V WHERE ") +
                      c.where + " ORDER BY 1"),
                  c.rows)
            << c.where << " " << lastError_;

    // one table outer-joined to two others (12c): both conditions in its ON
    EXPECT_EQ(run("SELECT V.NOME_VISITANTE, E.RAZAO_SOCIAL, EN.NOME FROM NORVA_PEC.VISITANTE V, "
                  "NORVA_VEN.ENTIDADE EN, NORVA_FIS.EMPRESA E WHERE EN.ID_ENTIDADE = 500 "
                  "AND V.CODIGO_EMPRESA = E.CODIGO_EMPRESA(+) AND EN.ATIVA = E.CODIGO_EMPRESA(+) "
                  "ORDER BY 1"),
              (std::vector<Row>{{"ANA", "Matriz", "JOANA LIMA"},
                                {"BRUNO", "NULL", "JOANA LIMA"},
                                {"CARLA", "NULL", "JOANA LIMA"},
                                {"DIEGO", "NULL", "JOANA LIMA"}}))
        << lastError_;
}

// The statement writes :NOME while the binds say NOME. The match in run() is exact, so it works
// only through the names the translation reports. OLD_ID_VISITANTE is bound as text.
TEST_F(ExecutionTest, WritesBehaveAsOracles) {
    fillRegister();
    const std::string update = "UPDATE NORVA_PEC.VISITANTE\n   SET NOME_VISITANTE     = :NOME,\n"
                               "       HORA_SAIDA         = :HORA_SAIDA,\n"
                               "       PLACA              = :PLACA\n"
                               " WHERE ID_VISITANTE = :OLD_ID_VISITANTE";
    run(update, {{"NOME", "DIEGO M"},
                 {"HORA_SAIDA", "45722.5", true},
                 {"PLACA", "ABC1234"},
                 {"OLD_ID_VISITANTE", "4"}});
    EXPECT_EQ(lastError_, "");
    EXPECT_THAT(run("select nome_visitante, hora_saida, placa from norva_pec.visitante "
                    "where id_visitante = 4"),
                ElementsAre(Row{"DIEGO M", "45722.500000", "ABC1234"}));

    // aliases in UPDATE and DELETE, DELETE without FROM
    run("update norva_pec.visitante v set v.veiculo = 'GOL' || ' ' || v.placa "
        "where v.id_visitante = 4");
    EXPECT_EQ(lastError_, "");
    EXPECT_THAT(run("select veiculo from norva_pec.visitante where id_visitante = 4"),
                ElementsAre(Row{"GOL ABC1234"}));
    // Visits 1 and 2 belong to employee 10, so deleting them through the subquery leaves 3 and 4.
    run("delete norva_pec.visitante v where v.id_visitante in (select x.id_visitante from "
        "norva_pec.visitante x where x.codigo_funcionario = 10)");
    EXPECT_EQ(lastError_, "");
    EXPECT_THAT(run("select id_visitante from norva_pec.visitante order by 1"),
                ElementsAre(Row{"3"}, Row{"4"}));

    // VARCHAR2 length and '' as null
    run("update norva_pec.visitante set placa = 'ABC12345' where id_visitante = 3");
    // The eight-character plate must be rejected with an error naming ORA12899$PLACA. The ''
    // assignment must then hit the NOT NULL rule, because it arrives as null.
    EXPECT_NE(lastError_.find("ORA12899$PLACA"), std::string::npos) << lastError_;
    run("update norva_pec.visitante set nome_visitante = '' where id_visitante = 3");
    EXPECT_NE(lastError_.find("NOT NULL"), std::string::npos) << lastError_;

    // the audit row's USER and SYSDATE
    run("insert into NORVA.LOG_NORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
        "    values (USER, sysdate, :form, :action, :log ) ",
        {{"FORM", "F_Visita"}, {"ACTION", "insert"}, {"LOG", "x"}});
    EXPECT_THAT(run("select usuario, data, form from norva.log_norva"),
                ElementsAre(Row{"GATE", "45721.500000", "F_Visita"}));
}

TEST_F(ExecutionTest, ExpressionsFollowOracle) {
    fillRegister();
    struct Case {
        const char* sql;
        Row row;
    };
    // Worked values: -2 * 3 + 10 / 4 = -6 + 2.5 = -3.5. max(hora_saida) sees only visit 1's
    // 45720.7. count(distinct) counts employees 10 and 11 but not NULL, and the ids sum to 1 + 2 +
    // 3 + 4 = 10.
    const Case cases[] = {
        {"select 7 / 2, 'a' || null || 'b', nvl('', 'vazio') from dual",
         {"3.500000", "ab", "vazio"}},
        {"select count(*) from dual where '' is null", {"1"}},
        // || shares its level with + and -: (1 + 2) || '0', where SQLite alone gives 1 + 20
        {"select 1 + 2 || '0', '1' || 2 * 3 from dual", {"30", "16"}},
        {"select -2 * 3 + 10 / 4, abs(-1) from dual", {"-3.500000", "1"}},
        {"select substr('abcdef', 0, 2), upper('josé') from dual", {"ab", "JOSé"}},
        {"select count(*) from norva_pec.visitante where nome_visitante like 'b%'", {"0"}},
        {"select max(hora_saida) from norva_pec.visitante", {"45720.700000"}},
        {"select count(distinct codigo_funcionario), sum(id_visitante) from norva_pec.visitante",
         {"2", "10"}},
        {"select case when id_visitante > 1 then 'novo' else 'velho' end from norva_pec.visitante "
         "where id_visitante = 1",
         {"velho"}},
        {"select 1 from dual where exists (select 1 from norva_pec.visitante v where "
         "v.codigo_empresa = 2) and 3 not in (1, 2)",
         {"1"}},
        {"select (select count(*) from norva_pec.visitante v where v.codigo_funcionario = "
         "f.codigo_funcionario) from norva_rh.funcionario f where f.codigo_funcionario = 10",
         {"2"}},
    };
    for (const auto& c : cases) {
        auto rows = run(c.sql);
        // Each case must return exactly one row. The loop stops at the first case that does not.
        ASSERT_EQ(rows.size(), 1u) << c.sql << " " << lastError_;
        EXPECT_EQ(rows[0], c.row) << c.sql;
    }
}

// Ascending order puts nulls last, so visit 1 leads and 2, 3, 4 follow by id. Descending puts
// nulls first, and NULLS FIRST with x desc gives 4, 3, 2, then 1.
TEST_F(ExecutionTest, OrderByPutsNullsWhereOracleDoes) {
    fillRegister();
    EXPECT_THAT(run("select id_visitante from norva_pec.visitante order by hora_saida, 1"),
                ElementsAre(Row{"1"}, Row{"2"}, Row{"3"}, Row{"4"}));
    EXPECT_THAT(run("select id_visitante from norva_pec.visitante order by hora_saida desc, 1"),
                ElementsAre(Row{"2"}, Row{"3"}, Row{"4"}, Row{"1"}));
    EXPECT_THAT(run("select id_visitante x from norva_pec.visitante order by hora_saida nulls "
                    "first, x desc"),
                ElementsAre(Row{"4"}, Row{"3"}, Row{"2"}, Row{"1"}));
}

TEST_F(ExecutionTest, ModuleUtilityStatementsRun) {
    fillRegister();
    // In LIKE, '*' is an ordinary character, so only the two names that start with '*BDE*' match.
    // One row remains after the delete.
    exec("INSERT INTO \"NORVA$NORVA_SESSION\" VALUES ('*BDE*USER NAME', 'gate', 2), "
         "('*BDE*SERVER', 'db', 1), ('xBDE*', 'no', 0)");
    EXPECT_THAT(run("select * from norva.norva_session where name like '*BDE*%' order by n_value"),
                ElementsAre(Row{"*BDE*SERVER", "db", "1"}, Row{"*BDE*USER NAME", "gate", "2"}));
    run("delete norva.norva_session where name like '*BDE*%'");
    EXPECT_EQ(run("select name from norva.norva_session").size(), 1u);

    EXPECT_THAT(run("select RAZAO_SOCIAL NOME from NORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa",
                    {{"EMPRESA", "2"}}),
                ElementsAre(Row{"Filial"}));
    // The package call resolves to the registered function returning 1. Company 1 has no LOGOTIPO,
    // hence "NULL".
    EXPECT_THAT(run("SELECT LOGOTIPO FROM NORVA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = "
                    "NORVA.PKG_NORVA.GET_EMPRESA"),
                ElementsAre(Row{"NULL"}));
    // A numbered placeholder is bound by the name "1".
    EXPECT_THAT(run("SELECT Nome FROM NORVA_RH.Funcionario WHERE Codigo_Funcionario = :1\n"
                    "AND (NOME LIKE 'P%')",
                    {{"1", "11"}}),
                ElementsAre(Row{"PEDRO SOUZA"}));
    EXPECT_THAT(run("select user \"USER\" from dual"), ElementsAre(Row{"GATE"}));
    EXPECT_THAT(lastColumns_, ElementsAre("USER"));
    EXPECT_THAT(run("SELECT Norva_Pec.SQ_Visitante.NEXTVAL SEQUENCIAL FROM DUAL").size(), 1u);
    EXPECT_THAT(lastColumns_, ElementsAre("SEQUENCIAL"));

    // With no rows returned, the check is that the statement runs and that its unquoted aliases
    // come back upper-cased.
    const char* criteria = "select  rpad(' ',2) conector, \n           rpad(' ',30) campo,\n"
                           "           rpad(' ',15) operador,\n           rpad(' ',40) valor1,\n"
                           "           rpad(' ',40) valor2\n    from dual\nwhere 1 = 0";
    EXPECT_TRUE(run(criteria).empty());
    EXPECT_EQ(lastError_, "");
    EXPECT_THAT(lastColumns_, ElementsAre("CONECTOR", "CAMPO", "OPERADOR", "VALOR1", "VALOR2"));

    exec("INSERT INTO \"NORVA_FIS$INCONSISTENCIA_CONTABILIZACAO\" VALUES "
         "(1, 45721, 7, 'NF', 'D1', 'erro'), (1, 45720, 8, 'NF', 'D2', 'outro')");
    // The rows sort by DATA, so the 45720 row comes first. substr from 1 for 250 characters
    // returns each short message whole as the extra column.
    EXPECT_THAT(run("select i.*,\n       substr(i.descricao_erro, 1, 250) descricao\n"
                    "  from norva_fis.inconsistencia_contabilizacao i\norder by i.data,\n"
                    "         i.especie\n "),
                ElementsAre(Row{"1", "45720", "8", "NF", "D2", "outro", "outro"},
                            Row{"1", "45721", "7", "NF", "D1", "erro", "erro"}));
}

// The table name and "Nome" keep their case because they are quoted. ROWID is upper-cased. The two
// rows get rowids 1 and 2 in insert order, which the expected values rely on.
TEST_F(ExecutionTest, QuotedNamesAndRowid) {
    exec("INSERT INTO \"NORVA$Pessoa\" VALUES (1, 'Ana'), (2, 'Bia')");
    EXPECT_THAT(run("select \"Nome\", rowid from norva.\"Pessoa\" p where \"Codigo\" = 2"),
                ElementsAre(Row{"Bia", "2"}));
    EXPECT_THAT(lastColumns_, ElementsAre("Nome", "ROWID"));
    EXPECT_THAT(run("SELECT * FROM (\nselect p.rowid, p.\"Nome\" from norva.\"Pessoa\" p\n)\n"
                    "WHERE \"Nome\" LIKE 'A%'"),
                ElementsAre(Row{"1", "Ana"}));
    EXPECT_THAT(lastColumns_, ElementsAre("ROWID", "Nome"));
}

} // namespace
