// Every statement text the module sends, byte for byte as the module writes it (lines joined by
// line breaks, each line ended by one), run on schema.sql plus a small fixture, with the result
// Oracle gives.

#include "CellText.h"

#include "server/Database.h"
#include "server/OraError.h"
#include "server/Scripts.h"
#include "server/Session.h"
#include "server/SqlFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace norva::servertest {
namespace {

using server::Bind;
using server::Binds;
using server::OraError;
using server::Result;
using server::Session;
using server::Value;
using Lines = std::vector<std::string>;

// ------------------------------------------------------------------ helpers

std::string sqlText(const Lines& lines) {
    // Every line, the last one included, gets its own '\n': {"a", "b"} becomes "a\nb\n". A
    // trailing empty element therefore adds a second break at the very end.
    std::string text;
    for (const auto& l : lines)
        text += l + "\n";
    return text;
}

// Appends b after a, so that a statement and the lines spliced after it can be written as
// kPendingOnly + kSortByData.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The placeholder swap of the visit list: every occurrence, line by line.
Lines swapped(Lines lines, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that itself contains the
    // placeholder is not replaced again. A line without the placeholder is left untouched.
    for (auto& line : lines)
        for (size_t p = line.find(from); p != std::string::npos; p = line.find(from, p + to.size()))
            line.replace(p, from.size(), to);
    return lines;
}

// The lookup statements are single lines; their layout breaks become one blank.
std::string oneLine(const Lines& layout) {
    std::string out;
    for (const auto& l : layout) {
        // Each line loses its leading blanks and is joined to the one before by a single blank,
        // while trailing blanks stay. An all-blank line adds nothing of its own but still costs a
        // joining blank.
        size_t b = l.find_first_not_of(' ');
        if (!out.empty())
            out += ' ';
        out += l.substr(b == std::string::npos ? l.size() : b);
    }
    return out;
}

// Shorter lines are right-padded with blanks to width and longer ones are left alone, so every
// line of kDocumentSearch is sent with at least 91 characters.
Lines padded(Lines lines, size_t width) {
    for (auto& l : lines)
        if (l.size() < width)
            l.append(width - l.size(), ' ');
    return lines;
}

Bind text(const std::string& name, const std::string& v) {
    return {name, Value::fromText(v)};
}
// Numbers always bind as Real, even whole ones such as 10 or 100.
Bind number(const std::string& name, double v) {
    return {name, Value::fromReal(v)};
}
// Without time parts the bind is midnight of that day; all parts go through server::dayNumber, as
// the server's own dates do.
Bind date(const std::string& name, int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return {name, Value::fromDate(server::dayNumber(y, m, d, h, mi, s))};
}
Bind null(const std::string& name) {
    return {name, Value::null()};
}

// A result as lines: the column names, then one line per row, cells joined by |. With `pick`,
// only those columns, in that order.
Lines table(const Result& r, const Lines& pick = {}) {
    // cols holds the result positions to print: every column in order, or those named in pick in
    // pick's order.
    std::vector<size_t> cols;
    if (pick.empty()) {
        for (size_t i = 0; i < r.columns.size(); ++i)
            cols.push_back(i);
    } else {
        for (const auto& name : pick) {
            size_t i = 0;
            while (i < r.columns.size() && r.columns[i].name != name)
                ++i;
            // A missing name fails the test and returns an empty table, which cannot equal an
            // expected table because those always start with a header line.
            if (i == r.columns.size()) {
                ADD_FAILURE() << "no column " << name;
                return {};
            }
            cols.push_back(i);
        }
    }
    // join builds one line from a cell function and is shared by the header and the rows, with
    // cells separated by '|'.
    auto join = [&](auto cell) {
        std::string line;
        for (size_t k = 0; k < cols.size(); ++k)
            line += (k ? "|" : "") + cell(cols[k]);
        return line;
    };
    // The first line holds the names of the chosen columns, in the chosen order.
    Lines out{join([&](size_t i) { return r.columns[i].name; })};
    for (const auto& row : r.rows)
        out.push_back(join([&](size_t i) { return cellText(row[i]); }));
    return out;
}

// The local wall-clock time, in whole seconds, as a day number built the same way as the server's
// dates, so it can bracket SYSDATE.
double localNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return server::dayNumber(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                             tm.tm_sec);
}

// The ORA code a call fails with; 0 when it succeeds.
int errorCode(const std::function<void()>& call) {
    // Only OraError is caught and turned into its code. Any other exception leaves this function
    // and fails the test.
    try {
        call();
    } catch (const OraError& e) {
        return e.code();
    }
    return 0;
}

// One query to check. what labels failures, sql and binds are run, expected is compared with
// table()'s output, and pick limits the comparison to those columns.
struct QueryCase {
    const char* what;
    Lines sql;
    Binds binds;
    Lines expected; // header, then rows
    Lines pick = {};
};

// ------------------------------------------------------------------ the module's texts

const Lines kVisitList = {
    "SELECT /*PRG #3438*/ *",
    "  FROM (SELECT V.*,",
    "                             F.NOME NOME_FUNCIONARIO,",
    "                            E.RAZAO_SOCIAL",
    "                 FROM NORVA_PEC.VISITANTE V,",
    "                            NORVA_RH.FUNCIONARIO F,",
    "                            NORVA_FIS.EMPRESA E",
    "         WHERE V.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO(+)",
    "               AND V.CODIGO_EMPRESA = E.CODIGO_EMPRESA(+)",
    "               AND V.DATA               BETWEEN :DATA_INICIAL AND :DATA_FINAL + 0.99999",
    "           /* FILTRO */",
    "        ORDER BY V.ID_VISITANTE",
    "       )",
    " ",
    " ",
};
// The pending-only form of the list: its filter comment is replaced by a test that the exit time
// is null.
const Lines kPendingOnly = swapped(kVisitList, "/* FILTRO */", "AND hora_saida IS NULL ");

// What the list form's sort appends to a statement without markers.
const Lines kSortByData = {"/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"DATA\""};

// Every column, the key included, is set from binds, and the row is found by :OLD_ID_VISITANTE, so
// the same statement can renumber a visit. The trailing empty element makes the text end in two
// line breaks.
const Lines kUpdateVisit = {
    "UPDATE NORVA_PEC.VISITANTE",
    "   SET ID_VISITANTE       = :ID_VISITANTE,",
    "       DATA               = :DATA,",
    "       NOME_VISITANTE     = :NOME_VISITANTE,",
    "       CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO,",
    "       CODIGO_EMPRESA     = :CODIGO_EMPRESA,",
    "       HORA_ENTRADA       = :HORA_ENTRADA,",
    "       HORA_SAIDA         = :HORA_SAIDA,",
    "       OBSERVACAO         = :OBSERVACAO,",
    "       EMPRESA            = :EMPRESA,",
    "       VEICULO            = :VEICULO,",
    "       PLACA              = :PLACA,",
    "       RG_CPF             = :RG_CPF",
    " WHERE ID_VISITANTE = :OLD_ID_VISITANTE",
    "",
};

// The blanks after some commas are part of the text as sent; the trailing empty element again adds
// a final empty line.
const Lines kInsertVisit = {
    "INSERT INTO NORVA_PEC.VISITANTE( ID_VISITANTE,",
    "                                 DATA, ",
    "                                 NOME_VISITANTE, ",
    "                                 CODIGO_FUNCIONARIO,",
    "                                 CODIGO_EMPRESA,",
    "                                 HORA_ENTRADA,",
    "                                 HORA_SAIDA, ",
    "                                 OBSERVACAO,",
    "                                 EMPRESA,",
    "                                 VEICULO,",
    "                                 PLACA,",
    "                                 RG_CPF )",
    "                         VALUES( :ID_VISITANTE, ",
    "                                 :DATA, ",
    "                                 :NOME_VISITANTE, ",
    "                                 :CODIGO_FUNCIONARIO,",
    "                                 :CODIGO_EMPRESA,",
    "                                 :HORA_ENTRADA,",
    "                                 :HORA_SAIDA, ",
    "                                 :OBSERVACAO,",
    "                                 :EMPRESA,",
    "                                 :VEICULO,",
    "                                 :PLACA,",
    "                                 :RG_CPF )",
    "",
};

// Lower-case keywords and no trailing empty line, unlike the insert and the update.
const Lines kDeleteVisit = {
    "delete from NORVA_PEC.VISITANTE",
    "where",
    "  ID_VISITANTE = :OLD_ID_VISITANTE",
};

// The lookup statements reach oneLine as their layout lines and become single lines, since the
// dialog places the caller's statement on one line of its wrapping.
const std::string kEmployeeLookup = oneLine({
    "SELECT /*PRG #3439*/ Codigo_Funcionario \"Código\", Nome \"Nome\"",
    "  FROM NORVA_RH.Funcionario",
});

const std::string kCompanyLookup = oneLine({
    "SELECT CODIGO_EMPRESA \"Codigo\",RAZAO_SOCIAL \"Razão Social\"",
    "  FROM ( SELECT CODIGO_EMPRESA, RAZAO_SOCIAL",
    "           FROM NORVA_FIS.EMPRESA",
    "          WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM NORVA.EMPRESAS_PERMITIDAS)",
    "          ORDER BY RAZAO_SOCIAL )",
});

// The same statement as a caller might hand it over, with its own line breaks.
const std::string kCompanyLookupLayout =
    "SELECT CODIGO_EMPRESA \"Codigo\",RAZAO_SOCIAL \"Razão Social\"\n"
    "  FROM ( SELECT CODIGO_EMPRESA, RAZAO_SOCIAL\n"
    "           FROM NORVA_FIS.EMPRESA\n"
    "          WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM NORVA.EMPRESAS_PERMITIDAS)\n"
    "          ORDER BY RAZAO_SOCIAL )";

// The inner query keeps the highest visit number for each NORVA.SO_NUMERO(RG_CPF) value, and the
// outer one prints that visit. The UNION adds entities with NVL(ATIVA,0) = 1, grouped by name and
// document.
const std::string kVisitorLookup = oneLine({
    "SELECT SUBSTR(V.NOME_VISITANTE,0,60) \"Visitante\", V.RG_CPF \"RG/CPF\"",
    "  FROM NORVA_PEC.VISITANTE V,",
    "       (SELECT MAX(TMP.ID_VISITANTE) ID_VISITANTE, TMP.RG_CPF",
    "          FROM ( SELECT V.ID_VISITANTE, NORVA.SO_NUMERO(V.RG_CPF) RG_CPF",
    "                   FROM NORVA_PEC.VISITANTE V )TMP",
    "         GROUP BY TMP.RG_CPF) V1",
    " WHERE V.ID_VISITANTE = V1.ID_VISITANTE",
    "UNION",
    "SELECT SUBSTR(E.NOME, 0,60) \"Visitante\", E.CPF_CNPJ \"RG/CPF\"",
    "  FROM NORVA_VEN.ENTIDADE E",
    " WHERE NVL(E.ATIVA,0) = 1",
    " GROUP BY NOME, CPF_CNPJ",
});

// The lookup dialog's wrapping: the caller's statement as line 1, the two markers, and the
// search and order lines it splices in.
Lines wrapped(const std::string& callerSql, const std::string& where, const std::string& orderBy) {
    Lines l = {"SELECT * FROM (", callerSql, ")", "/* Clausula WHERE */"};
    if (!where.empty())
        l.push_back(where);
    l.push_back("/* Clausula ORDER BY */");
    if (!orderBy.empty())
        l.push_back(orderBy);
    return l;
}

// Both halves match NORVA.SO_NUMERO of :RG_CPF. The second half returns entities with a constant 0
// as ID_VISITANTE, so under ORDER BY TMP.ID_VISITANTE DESC they come after every visit.
const Lines kDocumentSearch = padded(
    {
        " SELECT TMP.*",
        "   FROM (",
        "          SELECT V.NOME_VISITANTE,",
        "                 V.RG_CPF,",
        "                 V.PLACA,",
        "                 V.EMPRESA,",
        "                 V.VEICULO,",
        "                 V.CODIGO_FUNCIONARIO,",
        "                 V.CODIGO_EMPRESA,",
        "                 F.NOME NOME_FUNCIONARIO,",
        "                 E.RAZAO_SOCIAL,",
        "                 V.ID_VISITANTE",
        "            FROM NORVA_PEC.VISITANTE  V,",
        "                 NORVA_RH.FUNCIONARIO F,",
        "                 NORVA_VEN.ENTIDADE   EN,",
        "                 NORVA_FIS.EMPRESA    E",
        "           WHERE V.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO(+)",
        "             AND F.ID_ENTIDADE = EN.ID_ENTIDADE(+)",
        "             AND V.CODIGO_EMPRESA = E.CODIGO_EMPRESA(+)",
        "             AND NORVA.SO_NUMERO(NVL(V.RG_CPF, EN.CPF_CNPJ)) = NORVA.SO_NUMERO(:RG_CPF)",
        "           UNION",
        "          SELECT EN.NOME NOME_VISITANTE,",
        "                 EN.CPF_CNPJ,",
        "                 NULL PLACA,",
        "                 NULL EMPRESA,",
        "                 NULL VEICULO,",
        "                 F.CODIGO_FUNCIONARIO,",
        "                 NULL CODIGO_EMPRESA,",
        "                 F.NOME NOME_FUNCIONARIO,",
        "                 NULL RAZAO_SOCIAL,",
        "                 0 ID_VISITANTE",
        "            FROM NORVA_VEN.ENTIDADE EN,",
        "                 NORVA_RH.FUNCIONARIO F",
        "           WHERE EN.ID_ENTIDADE = F.ID_ENTIDADE(+)",
        "             AND NORVA.SO_NUMERO(EN.CPF_CNPJ) = NORVA.SO_NUMERO(:RG_CPF)) TMP",
        "    ORDER BY TMP.ID_VISITANTE DESC",
    },
    91);

// The inner block's handler turns any failure inside it into null. Its commit runs only when the
// insert succeeded, and it also commits whatever the session had pending.
const Lines kAuditBlock = {
    "begin",
    " begin",
    "  insert into NORVA.LOG_NORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)",
    "    values (USER, sysdate, :form, :action, :log ); ",
    "  commit;",
    " EXCEPTION WHEN others THEN",
    "   null;",
    " end;",
    "end;",
};

// WHERE 1 = 0 yields no rows; the rpad calls only set the sizes of the five text columns, 2, 30,
// 15, 40 and 40.
const Lines kCriteriaRows = {
    "select  rpad(' ',2) conector, ",
    "           rpad(' ',30) campo,",
    "           rpad(' ',15) operador,",
    "           rpad(' ',40) valor1,",
    "           rpad(' ',40) valor2",
    "    from dual",
    "where 1 = 0",
};

// DESCRICAO, the first 250 characters of DESCRICAO_ERRO, comes after all of the table's own
// columns.
const Lines kInconsistencies = {
    "select i.*,",
    "       substr(i.descricao_erro, 1, 250) descricao",
    "  from norva_fis.inconsistencia_contabilizacao i",
    "order by i.data,",
    "         i.especie",
    " ",
};
// Adjacent literals join into one element, 'BEGIN
// NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;', so the block is sent as a
// single line.
const Lines kStoreInconsistencies = {"BEGIN"
                                     "  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;"
                                     "END;"};
// Also a single line once the literals join: both the package call and the DELETE sit between
// BEGIN and END.
const Lines kClearInconsistencies = {"BEGIN"
                                     "  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
                                     "  DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;"
                                     "END;"};

// One element after the literals join. NVL turns each flag that was never set, or was set to null,
// into 0.
const Lines kPermissions = {
    "SELECT NVL(norva.pkg_norva.get_NO_INSERT,0) NO_INSERT, "
    "NVL(norva.pkg_norva.get_NO_UPDATE,0) NO_UPDATE, NVL(norva.pkg_norva.get_NO_DELETE,0) "
    "NO_DELETE from DUAL"};
// The package keeps the company bound here for the session, and later Get_Empresa calls and the
// logo query read it back.
const Lines kSetCompany = {"BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;"};
const Lines kCurrentCompany = {"select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual"};
// The server's SYSDATE under the title "Data"; several tests read it to bound or derive times.
const Lines kServerTime = {"SELECT SYSDATE \"Data\" FROM DUAL"};

// ------------------------------------------------------------------ fixture

// Visits of 04 to 06/03/2025. Visit 1 is pending from the day before; 2 has left; 3 and 4 are
// pending with a known employee and company (4 at the last second of the day); 5 has codes that
// exist nowhere and 6 none at all; 7 is the next day. Documents: 1 and 2 share digits in two
// spellings, 5 and 7 share bare digits, 3 and 6 have none (3's employee is entity 100).
constexpr const char* kRegister = R"(
INSERT INTO NORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (10, 'ANA SILVA', 100);
INSERT INTO NORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (20, 'BRUNO COSTA', NULL);
INSERT INTO NORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (30, 'CARLOS FUNC', 101);
INSERT INTO NORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (40, 'José Ramos', NULL);
INSERT INTO NORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (50, 'JOANA DARC', NULL);
INSERT INTO NORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (60, 'joão pedro', NULL);

INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'NORVA ALIMENTOS');
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Açougue Central');
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'ZETA FRIGORIFICO');
INSERT INTO NORVA.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES (1);
INSERT INTO NORVA.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES (2);
INSERT INTO NORVA.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES (5);

INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (100, 'ANA SILVA', '111.222.333-44', 1);
INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (101, 'CARLOS ENTIDADE', '123.456.789-09', 0);
INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (102, 'DORA SEM STATUS', '555', NULL);
INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, ATIVA)
    VALUES (104, 'EMPRESA DE NOME MUITO COMPRIDO PARA CABER NAS SESSENTA LETRAS DA LISTA', '77', 1);
INSERT INTO NORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, ATIVA)
    VALUES (105, 'EMPRESA DE NOME MUITO COMPRIDO PARA CABER NAS SESSENTA LETRAS DA LISTA', '77', 1);

INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, CODIGO_FUNCIONARIO, CODIGO_EMPRESA,
    HORA_ENTRADA, HORA_SAIDA, EMPRESA, VEICULO, PLACA, RG_CPF)
VALUES (1, TO_DATE('04/03/2025', 'DD/MM/YYYY'), 'ANTIGO PENDENTE', 10, 1,
    TO_DATE('04/03/2025 08:00', 'DD/MM/YYYY HH24:MI'), NULL, 'TRANSPORTES XY', 'CAMINHAO', 'ABC1D23', '123.456.789-09');
INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, CODIGO_FUNCIONARIO, CODIGO_EMPRESA,
    HORA_ENTRADA, HORA_SAIDA, EMPRESA, VEICULO, PLACA, RG_CPF)
VALUES (2, TO_DATE('05/03/2025 08:00', 'DD/MM/YYYY HH24:MI'), 'JA SAIU', 20, 2,
    TO_DATE('05/03/2025 08:00', 'DD/MM/YYYY HH24:MI'), TO_DATE('05/03/2025 09:00', 'DD/MM/YYYY HH24:MI'),
    'TRANSPORTES XY', 'VAN', 'XYZ9876', '12345678909');
INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, CODIGO_FUNCIONARIO, CODIGO_EMPRESA,
    HORA_ENTRADA, RG_CPF)
VALUES (3, TO_DATE('05/03/2025 12:00', 'DD/MM/YYYY HH24:MI'), 'ANA PENDENTE', 10, 1,
    TO_DATE('05/03/2025 12:00', 'DD/MM/YYYY HH24:MI'), NULL);
INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, CODIGO_FUNCIONARIO, CODIGO_EMPRESA,
    HORA_ENTRADA, RG_CPF)
VALUES (4, TO_DATE('05/03/2025 23:59:59', 'DD/MM/YYYY HH24:MI:SS'), 'ULTIMO SEGUNDO', 20, 2,
    TO_DATE('05/03/2025 23:59:59', 'DD/MM/YYYY HH24:MI:SS'), 'MG-12.345.678');
INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, CODIGO_FUNCIONARIO, CODIGO_EMPRESA,
    HORA_ENTRADA, RG_CPF)
VALUES (5, TO_DATE('05/03/2025', 'DD/MM/YYYY'), 'SEM CADASTRO', 99, 7,
    TO_DATE('05/03/2025 07:00', 'DD/MM/YYYY HH24:MI'), '98765432100');
INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, HORA_ENTRADA)
VALUES (6, TO_DATE('05/03/2025 06:00', 'DD/MM/YYYY HH24:MI'), 'SEM CODIGOS',
    TO_DATE('05/03/2025 06:00', 'DD/MM/YYYY HH24:MI'));
INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, HORA_ENTRADA, RG_CPF)
VALUES (7, TO_DATE('06/03/2025', 'DD/MM/YYYY'), 'DIA SEGUINTE',
    TO_DATE('06/03/2025 07:00', 'DD/MM/YYYY HH24:MI'), '98765432100');
COMMIT;
)";

// Each test gets its own in-memory database loaded with the schema script and one session whose
// user is GATE. Tests that need the register rows run kRegister themselves.
class ModuleStatements : public ::testing::Test {
protected:
    void SetUp() override {
        db = server::Database::open(":memory:");
        s = std::make_unique<Session>(db, "GATE");
        s->setAutoCommit(true); // the module's connection commits each statement by itself
        s->runScript(server::schemaScript());
    }

    // Goes through sqlText, so the session receives exactly the line breaks the module's texts
    // produce.
    Result run(const Lines& lines, const Binds& binds = {}) {
        return s->execute(sqlText(lines), binds);
    }

    // Keeps going after a failing case. Each mismatch or exception is reported with the case's
    // what and the exact SQL text, so one run shows every broken case.
    void expectCases(const std::vector<QueryCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            try {
                EXPECT_EQ(table(run(c.sql, c.binds), c.pick), c.expected) << sqlText(c.sql);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what() << "\n" << sqlText(c.sql);
            }
        }
    }

    // from may carry a WHERE clause, as in count("NORVA_PEC.VISITANTE WHERE ID_VISITANTE >= 100").
    // The single cell is read back through its text form.
    long long count(const std::string& from) {
        return std::stoll(cellText(s->execute("SELECT COUNT(*) N FROM " + from).rows.at(0).at(0)));
    }

    std::shared_ptr<server::Database> db;
    std::unique_ptr<Session> s;
};

// ------------------------------------------------------------------ visit list

const Lines kListColumns = {"ID_VISITANTE", "NOME_FUNCIONARIO", "RAZAO_SOCIAL"};

// Both bounds are midnight of the given March 2025 day. The list statement adds 0.99999 of a day
// to the end bound, about 86399.1 seconds, so 23:59:59 is inside the period and the next midnight
// is not.
Binds period(int fromDay, int toDay) {
    return {date("DATA_INICIAL", 2025, 3, fromDay), date("DATA_FINAL", 2025, 3, toDay)};
}

TEST_F(ModuleStatements, VisitListReportsEveryVisitColumnAndBothNames) {
    s->runScript(kRegister);
    Result r = run(kPendingOnly, period(5, 5));
    Lines names;
    for (const auto& c : r.columns)
        names.push_back(c.name);
    // V.* expands in the table's column order, and the two joined names follow it.
    EXPECT_EQ(names, (Lines{"ID_VISITANTE", "DATA", "NOME_VISITANTE", "CODIGO_FUNCIONARIO",
                            "CODIGO_EMPRESA", "HORA_ENTRADA", "HORA_SAIDA", "OBSERVACAO", "EMPRESA",
                            "VEICULO", "PLACA", "RG_CPF", "NOME_FUNCIONARIO", "RAZAO_SOCIAL"}));
    // table(r).at(1) is the first data row: visit 3, the lowest number pending with a date on the
    // 5th.
    ASSERT_FALSE(r.rows.empty());
    EXPECT_EQ(table(r).at(1),
              "3|05/03/2025 12:00:00|ANA PENDENTE|10|1|05/03/2025 12:00:00|NULL|NULL|NULL|NULL|"
              "NULL|NULL|ANA SILVA|NORVA ALIMENTOS");
}

TEST_F(ModuleStatements, VisitListSelectsThePeriodAndThePendingSwitch) {
    s->runScript(kRegister);
    // On the 5th, visit 2 drops out because it has an exit time, and visit 1 falls outside the
    // period because it is dated the 4th. Visit 5's codes 99 and 7 match nothing and visit 6 has
    // none, yet the (+) outer joins keep both rows with null names.
    expectCases({
        {"today's pending visits only: not the earlier pending one, not the one that left, "
         "the last second of the day included, the next midnight not; unknown or missing "
         "codes listed with null names",
         kPendingOnly,
         period(5, 5),
         {"ID_VISITANTE|NOME_FUNCIONARIO|RAZAO_SOCIAL", "3|ANA SILVA|NORVA ALIMENTOS",
          "4|BRUNO COSTA|Açougue Central", "5|NULL|NULL", "6|NULL|NULL"},
         kListColumns},
        {"the switch off lists every visit of the day",
         kVisitList,
         period(5, 5),
         {"ID_VISITANTE|NOME_FUNCIONARIO|RAZAO_SOCIAL", "2|BRUNO COSTA|Açougue Central",
          "3|ANA SILVA|NORVA ALIMENTOS", "4|BRUNO COSTA|Açougue Central", "5|NULL|NULL",
          "6|NULL|NULL"},
         kListColumns},
        {"a wider period reaches the earlier pending visit and the next day",
         kPendingOnly,
         period(4, 6),
         {"ID_VISITANTE", "1", "3", "4", "5", "6", "7"},
         {"ID_VISITANTE"}},
        {"a start after the end selects nothing",
         kPendingOnly,
         period(6, 5),
         {"ID_VISITANTE"},
         {"ID_VISITANTE"}},
        {"unset period parameters (the first opening) select nothing",
         kPendingOnly,
         {null("DATA_INICIAL"), null("DATA_FINAL")},
         {"ID_VISITANTE"},
         {"ID_VISITANTE"}},
        {"the title sort appends both markers and overrides the inner order",
         kPendingOnly + kSortByData,
         period(5, 5),
         {"ID_VISITANTE|DATA", "5|05/03/2025", "6|05/03/2025 06:00:00", "3|05/03/2025 12:00:00",
          "4|05/03/2025 23:59:59"},
         {"ID_VISITANTE", "DATA"}},
    });
}

// The rows are dated from the server's own SYSDATE, so the outcome does not depend on when the
// test runs.
TEST_F(ModuleStatements, VisitListOpensOnTodaysPendingVisitsByTheServerDate) {
    s->runScript(R"(
INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, HORA_ENTRADA)
    VALUES (1, TRUNC(SYSDATE), 'HOJE', TRUNC(SYSDATE));
INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, HORA_ENTRADA)
    VALUES (2, TRUNC(SYSDATE) - 1, 'ONTEM', TRUNC(SYSDATE) - 1);
INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, HORA_ENTRADA, HORA_SAIDA)
    VALUES (3, TRUNC(SYSDATE), 'SAIU', TRUNC(SYSDATE), SYSDATE);
COMMIT;
)");
    // The show step: both period edits get the server date with the time cut off.
    Value now = run(kServerTime).rows.at(0).at(0);
    ASSERT_EQ(now.kind, Value::Kind::Date);
    // floor drops the time of day and keeps the server's date at midnight, which both period binds
    // then carry.
    Value today = Value::fromDate(std::floor(now.real));
    // Only visit 1 is expected: visit 2 is dated the day before and visit 3 already has an exit
    // time.
    Result r = run(kPendingOnly, {{"DATA_INICIAL", today}, {"DATA_FINAL", today}});
    EXPECT_EQ(table(r, {"ID_VISITANTE", "NOME_VISITANTE"}),
              (Lines{"ID_VISITANTE|NOME_VISITANTE", "1|HOJE"}));
}

// The criteria filter splices its block after the head and probes it first.
TEST_F(ModuleStatements, CriteriaFilterBlocksAndProbesRun) {
    s->runScript(kRegister);
    const Lines tail = {"/* Clausula ORDER BY */", "ORDER BY \"DATA\""};
    // The block goes after the list's closing parenthesis and the two blank lines, so its WHERE
    // filters the outer SELECT * by the inner column names.
    const Lines byName = {"/* Clausula WHERE */", "WHERE ", "  \"NOME_VISITANTE\" LIKE '%SEM%'"};
    const Lines byNameNoEmployee = byName + Lines{"AND  \"CODIGO_FUNCIONARIO\" IS NULL "};
    // The mask uses '-' where the text has '/', and the expected rows show the conversion is still
    // accepted.
    const Lines byDates = {"/* Clausula WHERE */", "WHERE ",
                           "  \"DATA\" BETWEEN TO_DATE('05/03/2025', 'DD-MM-YYYY') AND "
                           "TO_DATE('06/03/2025', 'DD-MM-YYYY')"};
    // 'D''AVILA' holds one quote written twice. No visit has that name and visit 9 does not exist,
    // so of the list only 3 and 5 are selected.
    const Lines byList = {"/* Clausula WHERE */", "WHERE ", "  \"ID_VISITANTE\" IN (3,5,9)",
                          "OR  \"NOME_VISITANTE\" = 'D''AVILA'"};
    // For the date case, period(4, 6) gives pending visits 1 and 3 to 7. BETWEEN the 5th and 6th
    // at midnight drops visit 1 and keeps visit 7 at the upper bound, and ordering by date gives 5
    // (00:00), 6 (06:00), 3 (12:00), 4 (23:59:59), 7.
    expectCases({
        {"probe without criteria",
         kPendingOnly + Lines{"WHERE 1 = 0"},
         period(5, 5),
         {"ID_VISITANTE"},
         {"ID_VISITANTE"}},
        {"probe with criteria",
         kPendingOnly + byName + Lines{"AND 1 = 0"},
         period(5, 5),
         {"ID_VISITANTE"},
         {"ID_VISITANTE"}},
        {"CONTENDO on a text column, kept order block",
         kPendingOnly + byName + tail,
         period(5, 5),
         {"ID_VISITANTE|NOME_VISITANTE", "5|SEM CADASTRO", "6|SEM CODIGOS"},
         {"ID_VISITANTE", "NOME_VISITANTE"}},
        {"a second criterion with NULO and its trailing blank",
         kPendingOnly + byNameNoEmployee + tail,
         period(5, 5),
         {"ID_VISITANTE", "6"},
         {"ID_VISITANTE"}},
        {"ENTRE on a date column: two TO_DATE conversions, midnight bounds",
         kPendingOnly + byDates + tail,
         period(4, 6),
         {"ID_VISITANTE", "5", "6", "3", "4", "7"},
         {"ID_VISITANTE"}},
        {"DENTRO on a number column and a doubled quote",
         kPendingOnly + byList + tail,
         period(5, 5),
         {"ID_VISITANTE", "5", "3"},
         {"ID_VISITANTE"}},
    });
}

// The five columns must come back upper-cased, typed Text, and sized by their rpad width.
TEST_F(ModuleStatements, CriteriaRowsStatementGivesFiveSizedTextColumnsAndNoRows) {
    Result r = run(kCriteriaRows);
    EXPECT_TRUE(r.rows.empty());
    ASSERT_EQ(r.columns.size(), 5u);
    const std::vector<std::pair<std::string, int>> expected = {
        {"CONECTOR", 2}, {"CAMPO", 30}, {"OPERADOR", 15}, {"VALOR1", 40}, {"VALOR2", 40}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.columns[i].name, expected[i].first);
        EXPECT_EQ(r.columns[i].type, server::ColumnType::Text) << expected[i].first;
        EXPECT_EQ(r.columns[i].size, expected[i].second) << expected[i].first;
    }
}

// ------------------------------------------------------------------ write statements

Binds visitBinds(double id, const std::string& name, const std::string& plate) {
    // Order matters, because the update case replaces element 6, HORA_SAIDA, by position.
    // OBSERVACAO carries a CR LF pair, which must survive unchanged, and EMPRESA an empty text,
    // which reads back as NULL.
    return {
        number("ID_VISITANTE", id),   date("DATA", 2025, 3, 5),
        text("NOME_VISITANTE", name), number("CODIGO_FUNCIONARIO", 10),
        null("CODIGO_EMPRESA"),       date("HORA_ENTRADA", 2025, 3, 5, 8, 30),
        null("HORA_SAIDA"),           text("OBSERVACAO", "linha 1\r\nlinha 2"),
        text("EMPRESA", ""),          text("VEICULO", "CAMINHAO"),
        text("PLACA", plate),         text("RG_CPF", "123.456.789-09"),
    };
}

TEST_F(ModuleStatements, VisitWriteStatementsInsertModifyAndDeleteByTheOldNumber) {
    s->runScript(kRegister);
    const Lines columns = {"ID_VISITANTE", "NOME_VISITANTE", "HORA_ENTRADA", "HORA_SAIDA",
                           "OBSERVACAO",   "EMPRESA",        "PLACA",        "NOME_FUNCIONARIO"};

    EXPECT_EQ(run(kInsertVisit, visitBinds(100, "NOVO VISITANTE", "ABC1D23")).rowsAffected, 1);
    // Visit 100 sorts last in the list, so back() is the new row; its employee code 10 joins to
    // that employee's name.
    EXPECT_EQ(
        table(run(kVisitList, period(5, 5)), columns).back(),
        "100|NOVO VISITANTE|05/03/2025 08:30:00|NULL|linha 1\r\nlinha 2|NULL|ABC1D23|ANA SILVA");

    // Renumbers visit 100 to 101: the new number goes in ID_VISITANTE and the old one is bound as
    // OLD_ID_VISITANTE.
    Binds modify = visitBinds(101, "NOVO VISITANTE", "ABC1D23");
    modify[6] = date("HORA_SAIDA", 2025, 3, 6, 1, 15); // an overnight visit
    modify.push_back(number("OLD_ID_VISITANTE", 100));
    EXPECT_EQ(run(kUpdateVisit, modify).rowsAffected, 1);
    EXPECT_EQ(table(run({"SELECT ID_VISITANTE, HORA_SAIDA FROM NORVA_PEC.VISITANTE WHERE "
                         "ID_VISITANTE >= 100"})),
              (Lines{"ID_VISITANTE|HORA_SAIDA", "101|06/03/2025 01:15:00"}));

    // After the renumbering no row has number 100, so this delete affects nothing and only the one
    // by 101 removes the row.
    EXPECT_EQ(run(kDeleteVisit, {number("OLD_ID_VISITANTE", 100)}).rowsAffected, 0);
    EXPECT_EQ(run(kDeleteVisit, {number("OLD_ID_VISITANTE", 101)}).rowsAffected, 1);
    EXPECT_EQ(count("NORVA_PEC.VISITANTE WHERE ID_VISITANTE >= 100"), 0);
}

TEST_F(ModuleStatements, VisitInsertFailsAsOracleWould) {
    s->runScript(kRegister);
    struct Failure {
        const char* what;
        Binds binds;
        int code;
        const char* text;
    };
    // Each set differs from a valid insert in one value: an empty name, which Oracle stores as
    // null; a plate one character longer than 'ABC1D23'; or number 3, already taken by the
    // fixture. The expected message fragment names the column or the constraint.
    const std::vector<Failure> failures = {
        {"an empty name is null in a NOT NULL column", visitBinds(100, "", "ABC1D23"), 1400,
         "(\"NORVA_PEC\".\"VISITANTE\".\"NOME_VISITANTE\")"},
        {"a plate longer than its column", visitBinds(100, "X", "ABC-1D23"), 12899,
         "\"NORVA_PEC\".\"VISITANTE\".\"PLACA\""},
        {"a number taken twice", visitBinds(3, "X", "ABC1D23"), 1, "(NORVA_PEC.PK_VISITANTE)"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        try {
            run(kInsertVisit, f.binds);
            ADD_FAILURE() << "no error";
        } catch (const OraError& e) {
            EXPECT_EQ(e.code(), f.code) << e.what();
            EXPECT_NE(std::string(e.what()).find(f.text), std::string::npos) << e.what();
        }
    }
    // The fixture's seven visits are still all there, so none of the failed inserts left a row
    // behind.
    EXPECT_EQ(count("NORVA_PEC.VISITANTE"), 7);
}

// ------------------------------------------------------------------ visit detail

TEST_F(ModuleStatements, DocumentSearchFindsEarlierVisitsByDigitsThenEntities) {
    s->runScript(kRegister);
    const Lines all = {"NOME_VISITANTE", "RG_CPF",           "PLACA",
                       "EMPRESA",        "VEICULO",          "CODIGO_FUNCIONARIO",
                       "CODIGO_EMPRESA", "NOME_FUNCIONARIO", "RAZAO_SOCIAL",
                       "ID_VISITANTE"};
    const std::string header = "NOME_VISITANTE|RG_CPF|PLACA|EMPRESA|VEICULO|CODIGO_FUNCIONARIO|"
                               "CODIGO_EMPRESA|NOME_FUNCIONARIO|RAZAO_SOCIAL|ID_VISITANTE";
    // Visits 2 and 1 carry the same digits in two spellings, and visit 2 comes first under the
    // descending order. Entity 101 comes last with ID_VISITANTE 0 and its employee 30, listed even
    // though its ATIVA is 0, since this search does not look at ATIVA.
    const Lines byDigits = {
        header,
        "JA SAIU|12345678909|XYZ9876|TRANSPORTES XY|VAN|20|2|BRUNO COSTA|Açougue Central|2",
        "ANTIGO PENDENTE|123.456.789-09|ABC1D23|TRANSPORTES XY|CAMINHAO|10|1|ANA SILVA|NORVA "
        "ALIMENTOS|1",
        "CARLOS ENTIDADE|123.456.789-09|NULL|NULL|NULL|30|NULL|CARLOS FUNC|NULL|0",
    };
    // Visit 3 has no document, so NVL uses entity 100's, reached through its employee 10. '5.5.5'
    // is expected to match entity 102, which is no employee's entity. An empty text binds as null,
    // and the equality matches nothing.
    expectCases({
        {"bare digits find the punctuated and the bare spelling, most recent first, the "
         "entity (inactive too) with its employee last",
         kDocumentSearch,
         {text("RG_CPF", "12345678909")},
         byDigits,
         all},
        {"the punctuated spelling finds the same rows",
         kDocumentSearch,
         {text("RG_CPF", "123.456.789-09")},
         byDigits,
         all},
        {"a visit without document is found through its employee's entity",
         kDocumentSearch,
         {text("RG_CPF", "111.222.333-44")},
         {header, "ANA PENDENTE|NULL|NULL|NULL|NULL|10|1|ANA SILVA|NORVA ALIMENTOS|3",
          "ANA SILVA|111.222.333-44|NULL|NULL|NULL|10|NULL|ANA SILVA|NULL|0"},
         all},
        {"an entity that is no employee",
         kDocumentSearch,
         {text("RG_CPF", "5.5.5")},
         {header, "DORA SEM STATUS|555|NULL|NULL|NULL|NULL|NULL|NULL|NULL|0"},
         all},
        {"an empty document is null and finds nothing",
         kDocumentSearch,
         {text("RG_CPF", "")},
         {header},
         all},
    });
}

TEST_F(ModuleStatements, VisitorLookupGivesTheLatestVisitPerDocumentAndActiveEntities) {
    s->runScript(kRegister);
    // A single element, so the lookup reaches the session as one line ending in one break.
    Result r = run({kVisitorLookup});
    Lines rows = table(r);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], "Visitante|RG/CPF");
    // Under MAX per document, visit 1 loses to 2, 5 to 7, and 3 to 6 in the group of null
    // documents. Entity 101 is inactive and 102's null ATIVA counts as 0, so neither shows.
    Lines body(rows.begin() + 1, rows.end());
    // Sorted here so that the check does not depend on the order in which the UNION returns its
    // rows.
    std::sort(body.begin(), body.end());
    EXPECT_EQ(body, (Lines{
                        "ANA SILVA|111.222.333-44",
                        "DIA SEGUINTE|98765432100", // 7 over 5
                        // two entities, one row after GROUP BY; the name cut to 60 characters
                        "EMPRESA DE NOME MUITO COMPRIDO PARA CABER NAS SESSENTA LETRA|77",
                        "JA SAIU|12345678909", // 2 over 1, other spelling
                        "SEM CODIGOS|NULL",    // 6 over 3: no document at all
                        "ULTIMO SEGUNDO|MG-12.345.678",
                    }));
}

TEST_F(ModuleStatements, LookupDialogWrappingSearchesAndSorts) {
    s->runScript(kRegister);
    // Each case is one state of the lookup dialog. The search text goes after the WHERE marker and
    // the sort after the ORDER BY marker, both quoting the caller's column titles. The company
    // lookup lists permitted codes 1 and 2 only, since code 5 has no company and 3 is not
    // permitted.
    expectCases({
        {"employee lookup opened, then sorted by the code title",
         wrapped(kEmployeeLookup, "", "ORDER BY \"Código\""),
         {},
         {"Código|Nome", "10|ANA SILVA", "20|BRUNO COSTA", "30|CARLOS FUNC", "40|José Ramos",
          "50|JOANA DARC", "60|joão pedro"}},
        {"Maiúsculas, Iniciado, sorted by title: the column is upper-cased on the server",
         wrapped(kEmployeeLookup, "WHERE Upper(\"Nome\") LIKE 'JO%'", "ORDER BY \"Nome\""),
         {},
         {"Código|Nome", "50|JOANA DARC", "40|José Ramos", "60|joão pedro"}},
        {"a typed lower-case accent stays and finds nothing",
         wrapped(kEmployeeLookup, "WHERE Upper(\"Nome\") LIKE '%JOSé%'", "ORDER BY \"Nome\""),
         {},
         {"Código|Nome"}},
        {"Minúsculas, Contendo",
         wrapped(kEmployeeLookup, "WHERE Lower(\"Nome\") LIKE '%ramos%'", ""),
         {},
         {"Código|Nome", "40|José Ramos"}},
        {"Idêntico, = on the code column with a text literal",
         wrapped(kEmployeeLookup, "WHERE \"Código\" = '40'", ""),
         {},
         {"Código|Nome", "40|José Ramos"}},
        {"Maiúsculas, = on the code column",
         wrapped(kEmployeeLookup, "WHERE Upper(\"Código\") = '20'", ""),
         {},
         {"Código|Nome", "20|BRUNO COSTA"}},
        {"company lookup: permitted companies only, by name",
         wrapped(kCompanyLookup, "", ""),
         {},
         {"Codigo|Razão Social", "2|Açougue Central", "1|NORVA ALIMENTOS"}},
        {"a caller statement holding line breaks stays one line of the wrapping",
         wrapped(kCompanyLookupLayout, "WHERE Upper(\"Razão Social\") LIKE '%C%'", ""),
         {},
         {"Codigo|Razão Social", "2|Açougue Central"}},
        {"company lookup searched",
         wrapped(kCompanyLookup, "WHERE Upper(\"Razão Social\") LIKE 'NOR%'", ""),
         {},
         {"Codigo|Razão Social", "1|NORVA ALIMENTOS"}},
        {"visitor lookup searched with Contendo: ANA PENDENTE is not the latest of its document",
         wrapped(kVisitorLookup, "WHERE Upper(\"Visitante\") LIKE '%ANA%'",
                 "ORDER BY \"Visitante\""),
         {},
         {"Visitante|RG/CPF", "ANA SILVA|111.222.333-44"}},
        {"an empty search text with Iniciado keeps every non-null value",
         wrapped(kVisitorLookup, "WHERE Upper(\"RG/CPF\") LIKE '%'", "ORDER BY \"RG/CPF\""),
         {},
         {"Visitante|RG/CPF", "ANA SILVA|111.222.333-44", "JA SAIU|12345678909",
          "EMPRESA DE NOME MUITO COMPRIDO PARA CABER NAS SESSENTA LETRA|77",
          "DIA SEGUINTE|98765432100", "ULTIMO SEGUNDO|MG-12.345.678"}},
    });
}

// BuscaValor: the key is bound as text, whatever the key column's type.
TEST_F(ModuleStatements, CodeToNameLookups) {
    s->runScript(kRegister);
    const Lines employee = {"SELECT Nome FROM NORVA_RH.Funcionario WHERE Codigo_Funcionario = :1"};
    const Lines company = {"SELECT RAZAO_SOCIAL FROM NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1"};
    const Lines withCondition = employee + Lines{"AND (Nome LIKE 'J%')"};
    // The key is bound as text: '40' still finds employee 40 through the numeric comparison, and
    // '0' finds no row.
    expectCases({
        {"employee by code", employee, {text("1", "40")}, {"NOME", "José Ramos"}},
        {"an empty code reads as 0: no row", employee, {text("1", "0")}, {"NOME"}},
        {"company by code", company, {text("1", "2")}, {"RAZAO_SOCIAL", "Açougue Central"}},
        {"a company outside the permitted list still has its name",
         company,
         {text("1", "3")},
         {"RAZAO_SOCIAL", "ZETA FRIGORIFICO"}},
        {"with the condition line, met", withCondition, {text("1", "50")}, {"NOME", "JOANA DARC"}},
        {"with the condition line, not met", withCondition, {text("1", "10")}, {"NOME"}},
    });
    // A key that cannot become a number fails the whole statement with ORA-01722 instead of
    // returning no row.
    EXPECT_EQ(errorCode([&] { run(employee, {text("1", "X1")}); }), 1722)
        << "a key that is not a number, against a NUMBER column";
}

// ------------------------------------------------------------------ utility routines

TEST_F(ModuleStatements, AuditBlockWritesOneRowAndCommitsPendingWork) {
    const Binds binds = {text("form", "F_Visita"), text("action", "insert"),
                         text("log", "(Inclusão) - Usuário: GATE - Data: 05/03/2025")};
    double before = run(kServerTime).rows.at(0).at(0).real;
    // begin() opens a transaction even though auto-commit is on, so the rollback below would undo
    // this insert unless the block's commit takes it along.
    s->begin();
    run({"INSERT INTO NORVA.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES (9)"});
    run(kAuditBlock, binds);
    s->rollback(); // nothing left to undo: the block committed
    double after = run(kServerTime).rows.at(0).at(0).real;

    // The table starts empty without kRegister, so a count of 1 means row 9 was committed by the
    // audit block.
    EXPECT_EQ(count("NORVA.EMPRESAS_PERMITIDAS"), 1);
    Result r = run({"SELECT USUARIO, DATA, FORM, ACTION, OBSERVACAO FROM NORVA.LOG_NORVA"});
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(table(r, {"USUARIO", "FORM", "ACTION", "OBSERVACAO"}).at(1),
              "GATE|F_Visita|insert|(Inclusão) - Usuário: GATE - Data: 05/03/2025");
    // DATA comes from sysdate inside the block and must lie between the two server times read
    // before and after it.
    const Value& when = r.rows[0][1];
    EXPECT_EQ(when.kind, Value::Kind::Date);
    EXPECT_GE(when.real, before);
    EXPECT_LE(when.real, after);
}

TEST_F(ModuleStatements, AuditBlockSwallowsAFailedInsertAndSkipsItsCommit) {
    // FORM is VARCHAR2(60): the insert fails at run time, the handler swallows it.
    const Binds binds = {text("form", std::string(61, 'F')), text("action", "insert"),
                         text("log", "x")};
    s->begin();
    run({"INSERT INTO NORVA.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES (9)"});
    // The insert fails and the handler swallows it before the commit, so the call returns normally
    // and the transaction from begin() stays open.
    EXPECT_NO_THROW(run(kAuditBlock, binds));
    EXPECT_TRUE(s->inTransaction());
    s->rollback();
    EXPECT_EQ(count("NORVA.EMPRESAS_PERMITIDAS"), 0);
    EXPECT_EQ(count("NORVA.LOG_NORVA"), 0);
}

TEST_F(ModuleStatements, AuditBlockOnAMissingTableFailsAsAWholeAndCommitsNothing) {
    // Oracle checks the block's static SQL when it compiles it: a missing table is a compile
    // error (ORA-06550) that no handler inside the block sees.
    run({"DROP TABLE NORVA.LOG_NORVA"});
    s->begin();
    run({"INSERT INTO NORVA.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES (9)"});
    // The whole block fails, so neither its insert nor its commit runs, and row 9 stays
    // uncommitted until the rollback removes it.
    EXPECT_THROW(
        run(kAuditBlock, {text("form", "F_Visita"), text("action", "delete"), text("log", "x")}),
        OraError);
    s->rollback();
    EXPECT_EQ(count("NORVA.EMPRESAS_PERMITIDAS"), 0);
}

TEST_F(ModuleStatements, InconsistencyFlowStoresListsAndClears) {
    const Lines stage = {"BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ADICIONA_INCONSISTENCIA("
                         ":empresa, :data, :chave, :especie, :documento, :descricao); END;"};
    std::string longText;
    for (int i = 0; i < 30; ++i)
        longText += "0123456789"; // 300 characters
    auto entry = [](int day, double key, const std::string& kind, const std::string& doc,
                    const std::string& description) {
        return Binds{number("empresa", 1),   date("data", 2025, 3, day),
                     number("chave", key),   text("especie", kind),
                     text("documento", doc), text("descricao", description)};
    };
    // ADICIONA_INCONSISTENCIA keeps rows for this session only; the table stays empty until
    // grava_inconsistencia stores them.
    run(stage, entry(6, 11, "NF", "123", longText));
    run(stage, entry(5, 10, "RECIBO", "9", "curta"));
    run(stage, entry(6, 12, "BOLETO", "7", "b"));
    EXPECT_EQ(count("NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0) << "staged in the session only";

    run(kStoreInconsistencies);
    Result r = run(kInconsistencies);
    // Ordered by data, then especie: RECIBO on the 5th, then BOLETO before NF on the 6th.
    EXPECT_EQ(table(r, {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO"}),
              (Lines{"CODIGO_EMPRESA|DATA|CHAVE|ESPECIE|DOCUMENTO", "1|05/03/2025|10|RECIBO|9",
                     "1|06/03/2025|12|BOLETO|7", "1|06/03/2025|11|NF|123"}));
    Lines names;
    for (const auto& c : r.columns)
        names.push_back(c.name);
    EXPECT_EQ(names, (Lines{"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO",
                            "DESCRICAO_ERRO", "DESCRICAO"}));
    ASSERT_EQ(r.rows.size(), 3u);
    // The third row is NF, whose 300-character description is kept whole in DESCRICAO_ERRO and cut
    // to its first 250 characters in DESCRICAO.
    EXPECT_EQ(r.rows[2][5].bytes, longText);
    EXPECT_EQ(r.rows[2][6].bytes, longText.substr(0, 250));

    run(kClearInconsistencies);
    EXPECT_EQ(count("NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0);
    // Storing again after the clear shows that it emptied the session's staged rows as well as the
    // table.
    run(kStoreInconsistencies);
    EXPECT_EQ(count("NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"), 0)
        << "the staged rows were cleared";
}

TEST_F(ModuleStatements, SessionParametersAreReadInOrderAndDeleted) {
    s->runScript(R"(
INSERT INTO NORVA.NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*SERVER NAME', 'NORVA', 2);
INSERT INTO NORVA.NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*USER NAME', 'GATE', 1);
INSERT INTO NORVA.NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGDRIVER', NULL, 3);
INSERT INTO NORVA.NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('X*BDE*OUTRO', 'nao', 0);
INSERT INTO NORVA.NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*bde*minusculo', 'nao', 4);
INSERT INTO NORVA.NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDEX*', 'nao', 5);
COMMIT;
)");
    // '*' is an ordinary character for LIKE, so only names beginning '*BDE*' in that exact case
    // match. 'X*BDE*OUTRO', '*bde*minusculo' and '*BDEX*' (whose fifth character is X) do not, and
    // the three matches come back ordered by N_VALUE 1, 2, 3.
    Result r = run({"select * from norva.norva_session where name like '*BDE*%' order by n_value"});
    EXPECT_EQ(table(r), (Lines{"NAME|C_VALUE|N_VALUE", "*BDE*USER NAME|GATE|1",
                               "*BDE*SERVER NAME|NORVA|2", "*BDE*LANGDRIVER|NULL|3"}));
    EXPECT_EQ(run({"delete norva.norva_session where name like '*BDE*%'"}).rowsAffected, 3);
    // The three rows that did not match remain.
    EXPECT_EQ(count("NORVA.NORVA_SESSION"), 3);
    // A second delete finds nothing left to remove.
    EXPECT_EQ(run({"delete norva.norva_session where name like '*BDE*%'"}).rowsAffected, 0);
}

TEST_F(ModuleStatements, SingleValueRoutines) {
    s->runScript(kRegister);
    // A five-byte blob written with an explicit length because it holds a zero byte; it reads back
    // as upper-case hex, 424D0100FF.
    s->execute("UPDATE NORVA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 2",
               {{"L", Value::fromBlob(std::string("BM\x01\x00\xff", 5))}});
    const Lines logo = {"SELECT LOGOTIPO FROM NORVA_FIS.EMPRESA",
                        " WHERE CODIGO_EMPRESA = NORVA.PKG_NORVA.GET_EMPRESA"};
    const Lines companyName = {
        "select RAZAO_SOCIAL NOME from NORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"};
    const Lines configAudit = {"SELECT ativa_log_auditoria FROM NORVA.CONFIG_NORVA"};
    const Lines configCountry = {"SELECT codigo_pais_empresa FROM NORVA.CONFIG_NORVA"};

    // Before SET_EMPRESA the current company is null, so the logo query finds no row and
    // EmpresaAtual gives NULL. The sequence is expected to give 1 and then 2 in a fresh database.
    expectCases({
        {"NomeEmpresa", companyName, {number("empresa", 2)}, {"NOME", "Açougue Central"}},
        {"NomeEmpresa of a code without row", companyName, {number("empresa", 9)}, {"NOME"}},
        {"LogotipoEmpresa before a company is set", logo, {}, {"LOGOTIPO"}},
        {"UsuarioBanco", {"select user \"USER\" from dual"}, {}, {"USER", "GATE"}},
        {"EmpresaAtual before a company is set", kCurrentCompany, {}, {"EMPRESA", "NULL"}},
        {"ValorConfiguracao without the configuration row",
         configAudit,
         {},
         {"ATIVA_LOG_AUDITORIA"}},
        {"ProximoSequencial",
         {"SELECT Norva_Pec.SQ_Visitante.NEXTVAL SEQUENCIAL FROM DUAL"},
         {},
         {"SEQUENCIAL", "1"}},
        {"ProximoSequencial again",
         {"SELECT Norva_Pec.SQ_Visitante.NEXTVAL SEQUENCIAL FROM DUAL"},
         {},
         {"SEQUENCIAL", "2"}},
    });

    run(kSetCompany, {number("empresa", 2)});
    run({"INSERT INTO NORVA.CONFIG_NORVA (ATIVA_LOG_AUDITORIA, CODIGO_PAIS_EMPRESA) VALUES (0, "
         "1058)"});
    // Company 2 is now current and the configuration row exists, so each routine returns a value.
    expectCases({
        {"LogotipoEmpresa", logo, {}, {"LOGOTIPO", "424D0100FF"}},
        {"EmpresaAtual", kCurrentCompany, {}, {"EMPRESA", "2"}},
        {"ValorConfiguracao, column named in lower case",
         configAudit,
         {},
         {"ATIVA_LOG_AUDITORIA", "0"}},
        {"ValorConfiguracao of the country", configCountry, {}, {"CODIGO_PAIS_EMPRESA", "1058"}},
    });
    run(kSetCompany, {number("empresa", 1)});
    // Company 1 exists but has no logo, so its row comes back with a NULL cell, unlike the missing
    // row before a company was set.
    expectCases({{"LogotipoEmpresa of a company without logo", logo, {}, {"LOGOTIPO", "NULL"}}});

    // A sequence that does not exist fails with ORA-02289.
    EXPECT_EQ(
        errorCode([&] { run({"SELECT Norva_Pec.SQ_Inexistente.NEXTVAL SEQUENCIAL FROM DUAL"}); }),
        2289);
}

TEST_F(ModuleStatements, ServerTimeIsADateInWholeSecondsFromTheLocalClock) {
    double before = localNow();
    Result r = run(kServerTime);
    double after = localNow();
    ASSERT_EQ(r.columns.size(), 1u);
    EXPECT_EQ(r.columns[0].name, "Data");
    ASSERT_EQ(r.rows.size(), 1u);
    const Value& v = r.rows[0][0];
    ASSERT_EQ(v.kind, Value::Kind::Date);
    // localNow has whole seconds, so SYSDATE must lie between the two readings; the 1e-9-day
    // margins absorb rounding between the two day-number computations.
    EXPECT_GE(v.real, before - 1e-9);
    EXPECT_LE(v.real, after + 1e-9);
    // Whole seconds: the day number times 86400 must be within a millisecond of an integer, e.g.
    // noon is 0.5 day, 43200 seconds.
    double seconds = v.real * 86400.0;
    EXPECT_NEAR(seconds, std::round(seconds), 1e-3);
}

TEST_F(ModuleStatements, ErrorDialogAsksTheServerForTheUsersText) {
    s->runScript("INSERT INTO NORVA.MENSAGEM_ERRO (NUMERO, MENSAGEM) VALUES (1, 'Registro já "
                 "cadastrado.');\nCOMMIT;\n");
    const Lines message = {"select norva.pkg_erro.mensagem_erro(:1) mensagem from dual"};
    auto ask = [](const std::string& error) { return Binds{text("1", error)}; };
    // The cases expect the first ORA number in the text to be looked up in MENSAGEM_ERRO even
    // after other text, an ORA-20001 error to give the rest of its first line, and an unknown
    // number or text without one to come back unchanged. An empty text binds as null and gives
    // NULL.
    expectCases({
        {"a known number",
         message,
         ask("ORA-00001: unique constraint (NORVA_PEC.PK_VISITANTE) violated"),
         {"MENSAGEM", "Registro já cadastrado."}},
        {"a known number after other text",
         message,
         ask("Falha ao gravar: ORA-00001: unique constraint (NORVA_PEC.PK_VISITANTE) violated"),
         {"MENSAGEM", "Registro já cadastrado."}},
        {"an application error: the rest of its first line",
         message,
         ask("ORA-20001: CTB_ONLINE: a contabilização recusou\nORA-06512: at line 1"),
         {"MENSAGEM", "CTB_ONLINE: a contabilização recusou"}},
        {"an unknown number: the text itself",
         message,
         ask("ORA-00942: table or view does not exist"),
         {"MENSAGEM", "ORA-00942: table or view does not exist"}},
        {"no ORA number at all",
         message,
         ask("Access violation"),
         {"MENSAGEM", "Access violation"}},
        {"an empty text is null", message, ask(""), {"MENSAGEM", "NULL"}},
    });
}

TEST_F(ModuleStatements, ErrorDialogTextOfAnApplicationErrorEndedByCrLf) {
    const Lines message = {"select norva.pkg_erro.mensagem_erro(:1) mensagem from dual"};
    // The first line ends at the CR LF pair, so the expected text carries neither the CR nor the
    // following ORA-06512 line.
    EXPECT_EQ(table(run(message,
                        {text("1", "ORA-20005: Texto para o usuário.\r\nORA-06512: at line 3")})),
              (Lines{"MENSAGEM", "Texto para o usuário."}));
}

TEST_F(ModuleStatements, PermissionFlagsComeFromThePackage) {
    expectCases({{"nothing set", kPermissions, {}, {"NO_INSERT|NO_UPDATE|NO_DELETE", "0|0|0"}}});
    run({"BEGIN NORVA.PKG_NORVA.SET_NO_INSERT(1); END;"});
    run({"BEGIN NORVA.PKG_NORVA.SET_NO_UPDATE(2); END;"});
    // NO_DELETE was never set, and NVL turns its null into 0.
    expectCases({{"1, 2 and null", kPermissions, {}, {"NO_INSERT|NO_UPDATE|NO_DELETE", "1|2|0"}}});
    run({"BEGIN NORVA.PKG_NORVA.SET_NO_DELETE(1); END;"});
    run({"BEGIN NORVA.PKG_NORVA.SET_NO_INSERT(NULL); END;"});
    // Setting NO_INSERT to NULL reads back as 0 through NVL, while NO_UPDATE keeps the 2 set
    // earlier.
    expectCases({{"reset to null", kPermissions, {}, {"NO_INSERT|NO_UPDATE|NO_DELETE", "0|2|1"}}});
}

TEST_F(ModuleStatements, AfterConnectSequenceEnablesTheRoleAndSetsTheSession) {
    // The role's password comes from the installation; any value will do here.
    std::random_device rd;
    const std::string password = "p" + std::to_string(rd());
    run({"ALTER ROLE NORVA_USER IDENTIFIED BY " + password});

    // A wrong password, here the right one with 'x' in front, fails with ORA-01979 before the
    // right one is tried.
    EXPECT_EQ(errorCode([&] { run({"SET ROLE NORVA_USER IDENTIFIED BY x" + password}); }), 1979);
    EXPECT_NO_THROW(run({"SET ROLE NORVA_USER IDENTIFIED BY " + password}));
    EXPECT_NO_THROW(run({"BEGIN NORVA.SET_NLS_PARAMETERS; END;"}));
    run(kSetCompany, {number("empresa", 1)});
    // Get_Empresa returns the company bound by the last SET_EMPRESA of the session, here 1.
    expectCases({{"the company set by the last step", kCurrentCompany, {}, {"EMPRESA", "1"}}});
}

} // namespace
} // namespace norva::servertest
