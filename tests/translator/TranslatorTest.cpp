// Result names and types, bind parameters, name resolution and error codes of translated
// queries and DML.

#include "FakeCatalog.h"
#include "server/OraError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace norva::server;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// One shared catalog with the default tables, built on first use; tests that add routines or
// change the current schema build their own FakeCatalog instead.
const test::FakeCatalog& catalog() {
    static const test::FakeCatalog c;
    return c;
}

// No exception is caught here, so an OraError or any other exception reaches the test.
Translation tr(const std::string& oracle) {
    return translate(oracle, catalog());
}

std::vector<std::string> names(const Translation& t) {
    std::vector<std::string> out;
    for (const auto& c : t.columns)
        out.push_back(c.name);
    return out;
}

// Returns the whole OraError message, code and text, or "no error" when translation succeeds, so a
// missing error fails the HasSubstr check showing that text.
std::string errorOf(const std::string& oracle) {
    try {
        tr(oracle);
    } catch (const OraError& e) {
        return e.what();
    }
    return "no error";
}

// Unquoted names and aliases come back upper-cased and quoted ones keep their case. An unaliased
// expression is named by its text, upper-cased with spaces removed, literal included: nvl(placa,
// 'x') gives NVL(PLACA,'X'). e.* expands in table order, and a UNION takes its names from the
// first branch only.
TEST(Translator, ResultColumnsAreNamedAsOracleReportsThem) {
    struct Case {
        const char* sql;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"select RAZAO_SOCIAL NOME from NORVA_FIS.EMPRESA", {"NOME"}},
        {"select user \"USER\", SYSDATE \"Data\", sysdate from dual", {"USER", "Data", "SYSDATE"}},
        {"select nome_visitante, v.rg_cpf, id_visitante + 1, nvl(placa, 'x') from "
         "norva_pec.visitante v",
         {"NOME_VISITANTE", "RG_CPF", "ID_VISITANTE+1", "NVL(PLACA,'X')"}},
        {"select rowid, v.rowid r, user from norva_pec.visitante v", {"ROWID", "R", "USER"}},
        {"select \"Nome\", \"Codigo\" c from norva.\"Pessoa\"", {"Nome", "C"}},
        {"select e.*, 1 um from norva_fis.empresa e",
         {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "LOGOTIPO", "UM"}},
        {"select norva.pkg_norva.get_empresa, (1+2) from dual",
         {"NORVA.PKG_NORVA.GET_EMPRESA", "(1+2)"}},
        {"select 1 a, 'x' b from dual union all select 2 c, 'y' d from dual", {"A", "B"}},
        {"select * from (select nome \"Nome\" from norva_rh.funcionario) t", {"Nome"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(tr(c.sql)), c.names) << c.sql;
    // every item carries its name as an explicit alias
    EXPECT_THAT(tr("select nome from norva_rh.funcionario").sql,
                HasSubstr("\"FUNCIONARIO\".\"NOME\" AS \"NOME\""));
    // rowid is written lower-case after the alias qualifier and still reported as ROWID.
    EXPECT_THAT(tr("select rowid from norva_rh.funcionario f").sql,
                HasSubstr("\"F\".rowid AS \"ROWID\""));
}

// A size is reported only where the text length is known, from rpad's width or from a VARCHAR2
// column; every other item has size 0.
TEST(Translator, ResultColumnTypesAndSizes) {
    const Translation t = tr(
        "select rpad(' ', 30) campo, sysdate d, data + 1 amanha, data - hora_entrada dias, "
        "trunc(data) dia, to_char(data, 'DD/MM/YYYY') texto, count(*) n, nvl(placa, 'x') placa, "
        "max(data) ultima, id_visitante || '' codigo, to_date('01/01/2025', 'DD/MM/YYYY') inicio "
        "from norva_pec.visitante group by data, hora_entrada, placa, id_visitante");
    struct Expected {
        ColumnType type;
        int size;
    };
    // In order: rpad(' ', 30) is Text 30; a date plus a number stays Date; a date minus a date is
    // Number; nvl(placa, 'x') takes PLACA's VARCHAR2(7), so 7; to_char and || give Text of unknown
    // size.
    const std::vector<Expected> expected = {
        {ColumnType::Text, 30},  {ColumnType::Date, 0}, {ColumnType::Date, 0},
        {ColumnType::Number, 0}, {ColumnType::Date, 0}, {ColumnType::Text, 0},
        {ColumnType::Number, 0}, {ColumnType::Text, 7}, {ColumnType::Date, 0},
        {ColumnType::Text, 0},   {ColumnType::Date, 0},
    };
    // A fatal check, so the loop below never indexes past the end of columns.
    ASSERT_EQ(t.columns.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(t.columns[i].type, expected[i].type) << t.columns[i].name;
        EXPECT_EQ(t.columns[i].size, expected[i].size) << t.columns[i].name;
    }
    // date-typed arguments pick the date variants
    EXPECT_THAT(t.sql, HasSubstr("ora_trunc_date(\"VISITANTE\".\"DATA\")"));
    EXPECT_THAT(t.sql, HasSubstr("ora_to_char_date(\"VISITANTE\".\"DATA\", 'DD/MM/YYYY')"));
    // UNION: the first branch decides, a later one fills in what it cannot tell
    const Translation u = tr("select null x, 'a' y from dual union select data, null from "
                             "norva_pec.visitante");
    // The first branch's NULL gives no type, so the second branch's DATE column decides; y is
    // already Text from 'a', and the second branch's NULL changes nothing.
    EXPECT_EQ(u.columns[0].type, ColumnType::Date);
    EXPECT_EQ(u.columns[1].type, ColumnType::Text);
}

// When an item's type rests only on a bind, type is Unknown and typeFromBind names that bind,
// upper-cased: :d gives D.
TEST(Translator, ColumnsComputedFromABindFollowTheBoundValue) {
    struct Case {
        const char* expr;
        ColumnType type;
        const char* bind; // the bind the runtime reads the type from, "" for none
    };
    // Adding a number on either side, subtracting one on the right, and one-argument trunc or
    // round keep following the bind, as do nvl(:d, :e) and nvl(:n, 0). sysdate, a format argument,
    // multiplication, unary minus or a bind subtracted from a number settle the type instead.
    const Case cases[] = {
        {":d", ColumnType::Unknown, "D"},
        {":d + 0.99999", ColumnType::Unknown, "D"},
        {"1 + :d", ColumnType::Unknown, "D"},
        {"(:d - 1)", ColumnType::Unknown, "D"},
        {"nvl(:d, :e)", ColumnType::Unknown, "D"},
        {"trunc(:d)", ColumnType::Unknown, "D"},
        {"round(:d) + 1", ColumnType::Unknown, "D"},
        // the rest says the type on its own
        {"nvl(:d, sysdate)", ColumnType::Date, ""},
        {"trunc(:d, 'MM')", ColumnType::Date, ""},
        {":d - sysdate", ColumnType::Number, ""},
        {":d * 2", ColumnType::Number, ""},
        {"1 - :d", ColumnType::Number, ""},
        {"- :d", ColumnType::Number, ""},
        {"nvl(:n, 0) + 1", ColumnType::Unknown, "N"},
    };
    for (const auto& c : cases) {
        const Translation t = tr(std::string("select ") + c.expr + " x from dual");
        ASSERT_EQ(t.columns.size(), 1u);
        EXPECT_EQ(t.columns[0].type, c.type) << c.expr;
        EXPECT_EQ(t.columns[0].typeFromBind, c.bind) << c.expr;
    }
    // through an inline view
    EXPECT_EQ(tr("select x from (select :d + 1 x from dual)").columns[0].typeFromBind, "D");
}

// Each distinct bind name, compared upper-cased, gets the next number on first appearance and
// keeps it. :b and :B share ?1, :a is ?2 in both places, :1 is ?3 and :x_1 is ?4, and params lists
// the names in number order.
TEST(Translator, BindsAreNumberedByName) {
    const Translation t =
        tr("select :b x, :a y, :B z, :1 w from dual where :a is not null and :x_1 = 1");
    EXPECT_THAT(t.params, ElementsAre("B", "A", "1", "X_1"));
    EXPECT_THAT(t.sql, HasSubstr("?1 AS \"X\", ?2 AS \"Y\", ?1 AS \"Z\", ?3 AS \"W\""));
    // :x_1 meets the number 1, so it is wrapped in ora_number.
    EXPECT_THAT(t.sql, HasSubstr("(ora_number(?4) = 1)"));
    // a colon inside a literal or a comment is not a bind
    EXPECT_TRUE(tr("select ':a' /* :b */ x from dual -- :c").params.empty());
}

// A bind or text literal compared with a NUMBER or DATE column is wrapped in ora_number or
// ora_date. A bind compared with a text column stays bare, and the number literal 3 in the IN list
// is left alone.
TEST(Translator, ComparisonsConvertBindsAndTextToTheColumnsType) {
    const std::string sql =
        tr("select 1 from norva_pec.visitante v where v.id_visitante = :id and :d <= v.data and "
           "v.codigo_empresa in (:e, '2', 3) and v.nome_visitante = :nome and "
           "v.data between '01/03/2025' and :fim + 0.5")
            .sql;
    EXPECT_THAT(sql, HasSubstr("(\"V\".\"ID_VISITANTE\" = ora_number(?1))"));
    EXPECT_THAT(sql, HasSubstr("(ora_date(?2) <= \"V\".\"DATA\")"));
    EXPECT_THAT(sql, HasSubstr("IN (ora_number(?3), ora_number('2'), 3)"));
    EXPECT_THAT(sql, HasSubstr("(\"V\".\"NOME_VISITANTE\" = ?4)"));
    // Both the literal and :fim meet the DATE column; the + 0.5 stays outside ora_date.
    EXPECT_THAT(sql, HasSubstr("BETWEEN ora_date('01/03/2025') AND (ora_date(?5) + 0.5)"));

    // the text side of a comparison with a number becomes a number, columns included
    const std::string text =
        tr("select 1 from norva_pec.visitante v where v.placa = 5 and v.rg_cpf in (1, :x) and "
           "v.veiculo between 1 and 2 and v.id_visitante = v.empresa and v.placa = v.empresa")
            .sql;
    EXPECT_THAT(text, HasSubstr("(ora_number(\"V\".\"PLACA\") = 5)"));
    EXPECT_THAT(text, HasSubstr("(ora_number(\"V\".\"RG_CPF\") IN (1, ?1))"));
    EXPECT_THAT(text, HasSubstr("(ora_number(\"V\".\"VEICULO\") BETWEEN 1 AND 2)"));
    EXPECT_THAT(text, HasSubstr("(\"V\".\"ID_VISITANTE\" = ora_number(\"V\".\"EMPRESA\"))"));
    // Two text columns are compared as they are, with no conversion.
    EXPECT_THAT(text, HasSubstr("(\"V\".\"PLACA\" = \"V\".\"EMPRESA\")"));
}

// Text operands of +, /, and unary minus are wrapped in ora_number, and / becomes ora_div. ||
// becomes ora_concat with its operands unconverted, and a date minus a date is left as written.
TEST(Translator, ArithmeticOnTextConvertsItToNumber) {
    const std::string sql = tr("select '5' + 1 a, -placa b, placa / '2' c, data + '1' d, "
                               "placa || 1 e, data - hora_entrada f from norva_pec.visitante")
                                .sql;
    EXPECT_THAT(sql, HasSubstr("(ora_number('5') + 1) AS \"A\""));
    EXPECT_THAT(sql, HasSubstr("(- ora_number(\"VISITANTE\".\"PLACA\")) AS \"B\""));
    EXPECT_THAT(sql, HasSubstr("ora_div(ora_number(\"VISITANTE\".\"PLACA\"), ora_number('2'))"));
    EXPECT_THAT(sql, HasSubstr("(\"VISITANTE\".\"DATA\" + ora_number('1')) AS \"D\""));
    EXPECT_THAT(sql, HasSubstr("ora_concat(\"VISITANTE\".\"PLACA\", 1) AS \"E\""));
    EXPECT_THAT(sql, HasSubstr("(\"VISITANTE\".\"DATA\" - \"VISITANTE\".\"HORA_ENTRADA\")"));
    const Translation t = tr("select '5' + 1 a, data + '1' d from norva_pec.visitante");
    // Adding converted text to a date keeps the Date type, while '5' + 1 is Number.
    EXPECT_EQ(t.columns[0].type, ColumnType::Number);
    EXPECT_EQ(t.columns[1].type, ColumnType::Date);
}

// Each Oracle form must yield its fragment somewhere in the output.
TEST(Translator, OracleOnlySyntaxIsRewritten) {
    struct Case {
        const char* oracle;
        const char* fragment;
    };
    // Among them: '' becomes NULL; greatest and least become multi-argument max and min, with a
    // single argument just parenthesized; an unqualified sequence takes the current schema NORVA;
    // MINUS becomes EXCEPT; DELETE gains FROM; a trailing semicolon is dropped.
    const Case cases[] = {
        {"select '' x from dual", "NULL AS \"X\""},
        {"select 'a' || nome || 1 x from norva_rh.funcionario",
         "ora_concat(ora_concat('a', \"FUNCIONARIO\".\"NOME\"), 1)"},
        {"select data || '!' x from norva_pec.visitante",
         "ora_concat(ora_to_char_date(\"VISITANTE\".\"DATA\"), '!')"},
        {"select 1 + 2 || 'x' y from dual", "ora_concat((1 + 2), 'x')"},
        {"select 7 / 2 x from dual", "ora_div(7, 2)"},
        {"select date '2025-03-05' x from dual", "45721 AS \"X\""},
        {"select greatest(1, 2, 3) a, least(4, 5) b, greatest(6) c from dual",
         "max(1, 2, 3) AS \"A\", min(4, 5) AS \"B\", (6) AS \"C\""},
        {"select decode(1, 1, 'a', 'b') x, nvl2(null, 1, 2) y from dual",
         "ora_decode(1, 1, 'a', 'b') AS \"X\", ora_nvl2(NULL, 1, 2) AS \"Y\""},
        {"select count(distinct nome) n from norva_rh.funcionario", "count(DISTINCT"},
        {"select hextoraw('41') x from dual", "ora_hextoraw('41')"},
        {"select norva_pec.sq_visitante.currval x from dual",
         "ora_currval('NORVA_PEC.SQ_VISITANTE')"},
        {"select sq_visitante.nextval x from dual", "ora_nextval('NORVA.SQ_VISITANTE')"},
        {"select 1 x from dual minus select 2 from dual", " EXCEPT SELECT 2"},
        {"delete norva.log_norva where form = 'x'", "DELETE FROM \"NORVA$LOG_NORVA\""},
        {"select 1 x from dual;", "SELECT 1 AS \"X\" FROM"},
        {"select nome x from norva_rh.funcionario order by 1 desc nulls last",
         "ORDER BY 1 DESC NULLS LAST"},
    };
    for (const auto& c : cases)
        EXPECT_THAT(tr(c.oracle).sql, HasSubstr(c.fragment)) << c.oracle;
    // usesSequence is set by nextval and stays false for a statement without a sequence.
    EXPECT_TRUE(tr("select sq_visitante.nextval from dual").usesSequence);
    EXPECT_FALSE(tr("select 1 from dual").usesSequence);
}

TEST(Translator, NamesResolveLikeOracle) {
    // columns take precedence over a function of the same name without arguments
    test::FakeCatalog withNome;
    // These routines exist in this private catalog only: NOME has the same name as a FUNCIONARIO
    // column, AGORA matches no column.
    withNome.routines.push_back(
        CatalogRoutine{"NORVA.NOME", "NORVA$NOME", 0, 0, false, ColumnType::Text});
    withNome.routines.push_back(
        CatalogRoutine{"NORVA.AGORA", "NORVA$AGORA", 0, 0, false, ColumnType::Date});
    const Translation t =
        translate("select nome, agora from norva_rh.funcionario where agora > sysdate", withNome);
    // NOME resolves to the column, while AGORA becomes a call to its SQL name with empty
    // parentheses.
    EXPECT_THAT(t.sql,
                HasSubstr("\"FUNCIONARIO\".\"NOME\" AS \"NOME\", NORVA$AGORA() AS \"AGORA\""));
    EXPECT_THAT(t.sql, HasSubstr("(NORVA$AGORA() > ora_sysdate())"));
    // schema.table.column without an alias; correlated names from the enclosing query
    EXPECT_THAT(tr("select norva_rh.funcionario.nome from norva_rh.funcionario").sql,
                HasSubstr("\"FUNCIONARIO\".\"NOME\""));
    EXPECT_THAT(tr("select 1 from norva_rh.funcionario f where exists (select 1 from "
                   "norva_pec.visitante where codigo_funcionario = f.codigo_funcionario)")
                    .sql,
                HasSubstr("(\"VISITANTE\".\"CODIGO_FUNCIONARIO\" = \"F\".\"CODIGO_FUNCIONARIO\")"));
    // an unaliased inline view gets a qualifier of its own, so a same-named column of a table
    // in a subquery (SQLite matches quoted names without regard to case) cannot capture it
    const std::string view =
        tr("select \"Nome\" from (select nome \"Nome\" from norva_rh.funcionario) where exists "
           "(select 1 from norva_ven.entidade e where e.nome = \"Nome\")")
            .sql;
    // The outer reference, the view's alias and the subquery's correlated reference all use the
    // generated qualifier ora$view1.
    EXPECT_THAT(view, HasSubstr("\"ora$view1\".\"Nome\" AS \"Nome\" FROM (SELECT"));
    EXPECT_THAT(view, HasSubstr(") AS \"ora$view1\" WHERE EXISTS"));
    EXPECT_THAT(view, HasSubstr("(\"E\".\"NOME\" = \"ora$view1\".\"Nome\")"));
    // the current schema applies to bare table names
    test::FakeCatalog pec;
    // Bare table names resolve in NORVA_PEC here instead of the default NORVA.
    pec.current = "NORVA_PEC";
    EXPECT_THAT(translate("select id_visitante from visitante", pec).sql,
                HasSubstr("FROM \"NORVA_PEC$VISITANTE\" AS \"VISITANTE\""));
}

// errorOf returns the full message, so each expected string need only be part of it; several give
// the code alone.
TEST(Translator, ErrorsCarryOraclesCodeAndText) {
    struct Case {
        const char* sql;
        const char* error;
    };
    // A quoted lower-case name keeps its case and so matches no column, while unquoted names are
    // reported upper-cased. SET_EMPRESA is registered as a procedure and fails when called as a
    // function. NOME exists in both FUNCIONARIO and ENTIDADE, hence the ambiguity. ORDER BY after
    // a UNION sees only the first branch's names.
    const Case cases[] = {
        {"select \"nome_visitante\" from norva_pec.visitante",
         "ORA-00904: \"nome_visitante\": invalid identifier"},
        {"select x from norva_pec.visitante", "ORA-00904: \"X\": invalid identifier"},
        {"select v.x from norva_pec.visitante v", "ORA-00904: \"V\".\"X\": invalid identifier"},
        {"select nome from norva_rh.funcionario where nome_funcionario = 1",
         "ORA-00904: \"NOME_FUNCIONARIO\": invalid identifier"},
        {"select * from (select nome \"Nome\" from norva_rh.funcionario) where \"NOME\" = 'x'",
         "ORA-00904: \"NOME\": invalid identifier"},
        {"select foo(1) from dual", "ORA-00904: \"FOO\": invalid identifier"},
        {"select norva.pkg_norva.set_empresa(1) from dual", "ORA-00904"},
        {"select * from norva.nao_existe", "ORA-00942: table or view does not exist"},
        {"select nome from norva_rh.funcionario f, norva_ven.entidade e",
         "ORA-00918: column ambiguously defined"},
        {"select count(*), nome from norva_rh.funcionario",
         "ORA-00937: not a single-group group function"},
        {"select nome, count(*) from norva_rh.funcionario group by codigo_funcionario",
         "ORA-00979: not a GROUP BY expression"},
        {"select * from norva_rh.funcionario group by nome", "ORA-00979"},
        {"select 1 from dual union select 1, 2 from dual",
         "ORA-01789: query block has incorrect number of result columns"},
        {"select 1 a, 'x' b from dual union select 2, 3 from dual",
         "ORA-01790: expression must have same datatype as corresponding expression"},
        {"select sysdate from dual minus select null from dual intersect select 'a' from dual",
         "ORA-01790"},
        {"select nome from norva_rh.funcionario union all select data from norva_pec.visitante",
         "ORA-01790"},
        {"select 1 a from dual union select 2 from dual order by b",
         "ORA-00904: \"B\": invalid identifier"},
        {"select 1 from dual order by 2",
         "ORA-01785: ORDER BY item must be the number of a SELECT-list expression"},
        {"select rownum from dual", "ORA-03001: unimplemented feature: ROWNUM"},
        {"select 1 from dual connect by level < 3", "ORA-03001: unimplemented feature: CONNECT BY"},
        {"select row_number() over (order by 1) from dual", "ORA-03001"},
        {"select * from dual for update", "ORA-03001: unimplemented feature: FOR UPDATE"},
        {"merge into norva.log_norva l using dual on (1 = 1)", "ORA-03001"},
        {"with t as (select 1 from dual) select * from t", "ORA-03001"},
        {"select nvl(1) from dual", "ORA-00909: invalid number of arguments"},
        {"select norva.so_numero() from dual",
         "ORA-06553: PLS-306: wrong number or types of arguments in call to 'SO_NUMERO'"},
        {"select 'abc from dual", "ORA-01756: quoted string not properly terminated"},
        {"select 1 from dual where", "ORA-00936: missing expression"},
        {"select (1 from dual", "ORA-00907: missing right parenthesis"},
        {"select 1 dual", "ORA-00923: FROM keyword not found where expected"},
        {"select 1 from dual d extra", "ORA-00933: SQL command not properly ended"},
        {"select 1 from dual)", "ORA-00933"},
        {"selec 1 from dual", "ORA-00900: invalid SQL statement"},
        {"", "ORA-00900"},
        {"select 1 from dual where 1 # 1", "ORA-00911: invalid character"},
        {"insert into norva.log_norva (usuario) values (1, 2)", "ORA-00913: too many values"},
        {"insert into norva.log_norva (usuario, data) values (1)", "ORA-00947: not enough values"},
        {"insert into norva.log_norva (nada) values (1)", "ORA-00904: \"NADA\""},
        {"update norva.log_norva set xx = 1", "ORA-00904: \"XX\": invalid identifier"},
        {"update norva.nada set x = 1", "ORA-00942"},
    };
    // HasSubstr lets an expectation that gives only a code match the whole message.
    for (const auto& c : cases)
        EXPECT_THAT(errorOf(c.sql), HasSubstr(c.error)) << c.sql;
}

// DML reports its kind and target and converts each value to its column's type.
TEST(Translator, DmlNamesItsTargetAndConvertsValues) {
    // ID_VISITANTE is NUMBER(10) and CODIGO_EMPRESA NUMBER(5), so both values are rounded; DATA
    // gets ora_date, while NOME_VISITANTE and PLACA are text and stay bare.
    const Translation ins =
        tr("INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, HORA_SAIDA, "
           "CODIGO_EMPRESA, PLACA) VALUES (NORVA_PEC.SQ_VISITANTE.NEXTVAL, :DATA, :NOME, "
           "NULL, '5', 'ABC')");
    EXPECT_EQ(ins.kind, StatementKind::Insert);
    EXPECT_EQ(ins.targetSchema, "NORVA_PEC");
    EXPECT_EQ(ins.targetTable, "VISITANTE");
    EXPECT_TRUE(ins.usesSequence);
    // NUMBER(p) columns keep no decimals: values are rounded as they are stored
    EXPECT_THAT(ins.sql,
                HasSubstr("VALUES (ora_round(ora_nextval('NORVA_PEC.SQ_VISITANTE'), 0), "
                          "ora_date(?1), ?2, NULL, ora_round(ora_number('5'), 0), 'ABC')"));
    // no column list: every column in table order
    EXPECT_THAT(tr("insert into norva.config_norva values (0, :pais)").sql,
                HasSubstr("(\"ATIVA_LOG_AUDITORIA\", \"CODIGO_PAIS_EMPRESA\") VALUES (0, "
                          "ora_round(ora_number(?1), 0))"));
    // The SET targets lose their alias qualifier. sysdate assigned to a DATE column is still
    // wrapped in ora_date, and :id for NUMBER(10) is converted and rounded.
    const Translation upd = tr("update norva_pec.visitante v set v.hora_saida = sysdate, "
                               "v.id_visitante = :id where v.id_visitante = :old");
    EXPECT_EQ(upd.kind, StatementKind::Update);
    EXPECT_THAT(
        upd.sql,
        HasSubstr("UPDATE \"NORVA_PEC$VISITANTE\" AS \"V\" SET \"HORA_SAIDA\" = "
                  "ora_date(ora_sysdate()), \"ID_VISITANTE\" = ora_round(ora_number(?1), 0) "
                  "WHERE"));
    // INSERT ... SELECT converts and rounds each column as INSERT ... VALUES does
    const Translation sel = tr("insert into norva.log_norva (usuario, data) select nome_visitante, "
                               "'05/03/2025' from norva_pec.visitante");
    // The SELECT is first evaluated into a CTE named ora$rows with columns c1, c2 and so on. The
    // INSERT then reads them with the target columns' conversions: c2 goes to DATE with ora_date,
    // and c1, going to text, stays bare.
    EXPECT_THAT(sel.sql, testing::StartsWith("WITH \"ora$rows\"(\"c1\", \"c2\") AS (SELECT "));
    EXPECT_THAT(sel.sql, HasSubstr(") INSERT INTO \"NORVA$LOG_NORVA\" (\"USUARIO\", \"DATA\") "
                                   "SELECT \"c1\", ora_date(\"c2\") FROM \"ora$rows\""));
    // Both CONFIG_NORVA columns are NUMBER(p), so both CTE columns are converted and rounded.
    EXPECT_THAT(tr("insert into norva.config_norva select '1', :p from dual").sql,
                HasSubstr("SELECT ora_round(ora_number(\"c1\"), 0), "
                          "ora_round(ora_number(\"c2\"), 0) FROM"));
    // The single bind OLD is the only entry in params.
    const Translation del = tr("delete from norva_pec.visitante where id_visitante = :old");
    EXPECT_EQ(del.kind, StatementKind::Delete);
    EXPECT_EQ(del.targetTable, "VISITANTE");
    EXPECT_THAT(del.params, ElementsAre("OLD"));
}

// For each statement the full text must translate, and every prefix and suffix may fail only with
// OraError. Any other std::exception is recorded as a failure, and the loop goes on.
TEST(Translator, TruncatedTextRaisesOnlyOracleErrors) {
    // every prefix and suffix of statements that use most of the grammar
    const std::string texts[] = {
        "SELECT TMP.* FROM (SELECT V.NOME_VISITANTE, F.NOME N, V.ID_VISITANTE FROM "
        "NORVA_PEC.VISITANTE V, NORVA_RH.FUNCIONARIO F, NORVA_VEN.ENTIDADE EN WHERE "
        "V.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO(+) AND F.ID_ENTIDADE = EN.ID_ENTIDADE(+) "
        "AND NORVA.SO_NUMERO(NVL(V.RG_CPF, EN.CPF_CNPJ)) = NORVA.SO_NUMERO(:RG_CPF) AND CASE "
        "WHEN V.DATA > DATE '2025-01-01' THEN 1 ELSE -2 END NOT BETWEEN 0 AND 5 / 2 UNION "
        "SELECT EN.NOME, 'a' || NULL, COUNT(DISTINCT 0) FROM NORVA_VEN.ENTIDADE EN WHERE "
        "EN.ID_ENTIDADE IN (SELECT X.ID_ENTIDADE FROM NORVA_RH.FUNCIONARIO X) AND NOT EXISTS "
        "(SELECT 1 FROM DUAL) GROUP BY EN.NOME HAVING COUNT(*) > 0) TMP ORDER BY "
        "TMP.ID_VISITANTE DESC NULLS LAST, 1",
        "begin\n begin\n  insert into NORVA.LOG_NORVA (USUARIO, DATA, FORM) values (USER, "
        "sysdate, q'[it's]');\n  update norva.log_norva l set l.form = N'x' where l.data < "
        "sysdate - 1;\n  norva.pkg_norva.set_empresa(:e);\n  commit;\n EXCEPTION WHEN "
        "no_data_found or others THEN\n   null;\n end;\nend;",
        "CREATE TABLE NORVA.NOVA (ID INTEGER PRIMARY KEY, NOME VARCHAR2(10 CHAR) DEFAULT 'x' "
        "NOT NULL, V NUMBER(5,2) CHECK (V > 0), CONSTRAINT FK FOREIGN KEY (ID) REFERENCES "
        "NORVA_PEC.VISITANTE (ID_VISITANTE) ON DELETE CASCADE, UNIQUE (NOME)) TABLESPACE X",
    };
    for (const auto& text : texts) {
        EXPECT_NO_THROW(tr(text)) << text;
        // n starts at 0, so the pieces include the empty string and the full text again, giving
        // twice the text's length in translations per statement.
        for (std::size_t n = 0; n < text.size(); ++n) {
            // The braced list holds the first n characters and the rest from n onward.
            for (const std::string& piece : {text.substr(0, n), text.substr(n)}) {
                try {
                    tr(piece);
                } catch (const OraError&) {
                } catch (const std::exception& e) {
                    ADD_FAILURE() << e.what() << " for: " << piece;
                }
            }
        }
    }
}

} // namespace
