// Where the (+) rewrite puts each table and condition. Row results of the same shapes are
// checked in ExecutionTest; here the text is the point.

#include "FakeCatalog.h"
#include "server/OraError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace norva::server;
using testing::HasSubstr;
using testing::Not;

namespace {

// Translates with one catalog built on first use and shared by every later call; only the SQL text
// is returned.
std::string sqlOf(const std::string& oracle) {
    static const test::FakeCatalog catalog;
    return translate(oracle, catalog).sql;
}

// Returns the OraError code, or 0 when translation succeeds, so an expected error that is not
// raised shows up as 0; other exceptions propagate to the test.
int errorOf(const std::string& oracle) {
    static const test::FakeCatalog catalog;
    try {
        translate(oracle, catalog);
    } catch (const OraError& e) {
        return e.code();
    }
    return 0;
}

// The fragments must occur in this order.
void expectInOrder(const std::string& sql, const std::vector<std::string>& fragments) {
    // Each search starts where the previous fragment ended, so the fragments must appear in the
    // given order and may not overlap.
    std::size_t at = 0;
    for (const auto& f : fragments) {
        const std::size_t found = sql.find(f, at);
        // A fatal assertion inside this void helper returns from the helper only; the calling test
        // goes on with its next statement.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << f << "\n" << sql;
        at = found + f.size();
    }
}

// Each table appears as its quoted schema$table name followed by its quoted alias.
const char* const kV = "\"NORVA_PEC$VISITANTE\" AS \"V\"";
const char* const kF = "\"NORVA_RH$FUNCIONARIO\" AS \"F\"";
const char* const kE = "\"NORVA_FIS$EMPRESA\" AS \"E\"";
const char* const kEN = "\"NORVA_VEN$ENTIDADE\" AS \"EN\"";

// Both marked conditions hang off V, so V drives and F and E become LEFT JOINs in FROM order; the
// BETWEEN carries no mark and stays in WHERE.
TEST(OuterJoin, VisitListJoinsBothOptionalTablesToTheVisit) {
    const std::string sql =
        sqlOf("SELECT * FROM (SELECT V.*, F.NOME NOME_FUNCIONARIO, E.RAZAO_SOCIAL\n"
              " FROM NORVA_PEC.VISITANTE V, NORVA_RH.FUNCIONARIO F, NORVA_FIS.EMPRESA E\n"
              " WHERE V.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO(+)\n"
              "   AND V.CODIGO_EMPRESA = E.CODIGO_EMPRESA(+)\n"
              "   AND V.DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL + 0.99999\n"
              " ORDER BY V.ID_VISITANTE)");
    // The two binds become ?1 and ?2 inside ora_date because they meet a DATE column, and the
    // ascending ORDER BY gains NULLS LAST.
    expectInOrder(sql, {std::string("FROM ") + kV, std::string(" LEFT JOIN ") + kF,
                        " ON (\"V\".\"CODIGO_FUNCIONARIO\" = \"F\".\"CODIGO_FUNCIONARIO\")",
                        std::string(" LEFT JOIN ") + kE,
                        " ON (\"V\".\"CODIGO_EMPRESA\" = \"E\".\"CODIGO_EMPRESA\")",
                        " WHERE (\"V\".\"DATA\" BETWEEN ora_date(?1) AND (ora_date(?2) + 0.99999))",
                        " ORDER BY \"V\".\"ID_VISITANTE\" ASC NULLS LAST)"});
    // No (+) may survive anywhere in the output.
    EXPECT_THAT(sql, Not(HasSubstr("(+)")));
}

// Each UNION branch is rewritten on its own, and the outer descending ORDER BY gains NULLS FIRST.
TEST(OuterJoin, DocumentSearchChainsJoinsInsideEachUnionBranch) {
    const std::string sql =
        sqlOf("SELECT TMP.* FROM (\n"
              " SELECT V.NOME_VISITANTE, F.NOME NOME_FUNCIONARIO, E.RAZAO_SOCIAL, V.ID_VISITANTE\n"
              "   FROM NORVA_PEC.VISITANTE V, NORVA_RH.FUNCIONARIO F, NORVA_VEN.ENTIDADE EN,\n"
              "        NORVA_FIS.EMPRESA E\n"
              "  WHERE V.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO(+)\n"
              "    AND F.ID_ENTIDADE = EN.ID_ENTIDADE(+)\n"
              "    AND V.CODIGO_EMPRESA = E.CODIGO_EMPRESA(+)\n"
              "    AND NORVA.SO_NUMERO(NVL(V.RG_CPF, EN.CPF_CNPJ)) = NORVA.SO_NUMERO(:RG_CPF)\n"
              " UNION\n"
              " SELECT EN.NOME NOME_VISITANTE, F.NOME NOME_FUNCIONARIO, NULL RAZAO_SOCIAL,\n"
              "        0 ID_VISITANTE\n"
              "   FROM NORVA_VEN.ENTIDADE EN, NORVA_RH.FUNCIONARIO F\n"
              "  WHERE EN.ID_ENTIDADE = F.ID_ENTIDADE(+)\n"
              "    AND NORVA.SO_NUMERO(EN.CPF_CNPJ) = NORVA.SO_NUMERO(:RG_CPF)) TMP\n"
              " ORDER BY TMP.ID_VISITANTE DESC");
    expectInOrder(sql, {// first branch: V, then F (parent V), EN (parent F), E (parent V)
                        std::string("FROM ") + kV, std::string(" LEFT JOIN ") + kF,
                        std::string(" LEFT JOIN ") + kEN,
                        " ON (\"F\".\"ID_ENTIDADE\" = \"EN\".\"ID_ENTIDADE\")",
                        std::string(" LEFT JOIN ") + kE,
                        // the condition over V and EN without (+) filters
                        " WHERE (NORVA$SO_NUMERO(ora_nvl(\"V\".\"RG_CPF\", \"EN\".\"CPF_CNPJ\")) "
                        "= NORVA$SO_NUMERO(?1))",
                        // second branch: EN drives, F is optional
                        " UNION SELECT ", std::string("FROM ") + kEN,
                        std::string(" LEFT JOIN ") + kF, " WHERE (NORVA$SO_NUMERO(",
                        ") AS \"TMP\" ORDER BY \"TMP\".\"ID_VISITANTE\" DESC NULLS FIRST"});
}

// E is listed first but is the marked side, so P drives the rewritten FROM.
TEST(OuterJoin, OptionalTableListedFirstKeepsOraclesStarOrder) {
    test::FakeCatalog catalog;
    const Translation t =
        translate("SELECT * FROM NORVA_FIS.EMPRESA E, NORVA.EMPRESAS_PERMITIDAS P "
                  "WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA(+)",
                  catalog);
    expectInOrder(t.sql,
                  {"FROM \"NORVA$EMPRESAS_PERMITIDAS\" AS \"P\" LEFT JOIN " + std::string(kE)});
    // SQLite's * would follow the rewritten FROM; the columns are listed in Oracle's order
    expectInOrder(t.sql, {"SELECT \"E\".\"CODIGO_EMPRESA\" AS \"CODIGO_EMPRESA\"",
                          "\"E\".\"LOGOTIPO\"", "\"P\".\"CODIGO_EMPRESA\" AS \"CODIGO_EMPRESA\""});
    // Three EMPRESA columns followed by one EMPRESAS_PERMITIDAS column make four; index 1 is E's
    // second column.
    ASSERT_EQ(t.columns.size(), 4u);
    EXPECT_EQ(t.columns[1].name, "RAZAO_SOCIAL");
}

// The base already makes F optional; each appended condition shows where a condition on F alone
// lands.
TEST(OuterJoin, ConditionsGoWhereTheirMarksSay) {
    const std::string base = "SELECT V.NOME_VISITANTE FROM NORVA_PEC.VISITANTE V, "
                             "NORVA_RH.FUNCIONARIO F WHERE V.CODIGO_FUNCIONARIO = "
                             "F.CODIGO_FUNCIONARIO(+) AND ";
    // constant condition with (+): part of the join
    EXPECT_THAT(sqlOf(base + "F.NOME(+) = 'X'"),
                HasSubstr("ON (\"V\".\"CODIGO_FUNCIONARIO\" = \"F\".\"CODIGO_FUNCIONARIO\") AND "
                          "(\"F\".\"NOME\" = 'X')"));
    // without (+): a filter after the join (anti-join for IS NULL)
    EXPECT_THAT(sqlOf(base + "F.NOME IS NULL"), HasSubstr(" WHERE (\"F\".\"NOME\" IS NULL)"));
    // unqualified marked column resolved through the catalog
    EXPECT_THAT(sqlOf("SELECT NOME_VISITANTE FROM NORVA_PEC.VISITANTE V, NORVA_VEN.ENTIDADE EN "
                      "WHERE V.RG_CPF = CPF_CNPJ(+)"),
                HasSubstr("LEFT JOIN " + std::string(kEN) +
                          " ON (\"V\".\"RG_CPF\" = \"EN\".\"CPF_CNPJ\")"));
}

// E is marked against both V and P, so V and P stay comma-joined ahead of it and both conditions
// share E's single ON clause.
TEST(OuterJoin, TableWithTwoParentsFollowsBoth) {
    const std::string sql = sqlOf("SELECT E.RAZAO_SOCIAL FROM NORVA_FIS.EMPRESA E, "
                                  "NORVA_PEC.VISITANTE V, NORVA.EMPRESAS_PERMITIDAS P "
                                  "WHERE V.CODIGO_EMPRESA = E.CODIGO_EMPRESA(+) "
                                  "AND P.CODIGO_EMPRESA = E.CODIGO_EMPRESA(+)");
    // The expectation is one fragment, so the comma join, the LEFT JOIN and both ON conditions
    // must be adjacent exactly as written.
    expectInOrder(sql, {std::string("FROM ") + kV +
                        ", \"NORVA$EMPRESAS_PERMITIDAS\" AS \"P\" "
                        "LEFT JOIN " +
                        kE +
                        " ON (\"V\".\"CODIGO_EMPRESA\" = "
                        "\"E\".\"CODIGO_EMPRESA\") AND (\"P\".\"CODIGO_EMPRESA\" = "
                        "\"E\".\"CODIGO_EMPRESA\")"});
}

// The outer block joins V to E and the EXISTS block joins F to EN on its own; the correlated
// condition on V stays in the subquery's WHERE, and SELECT 1 gains the alias "1".
TEST(OuterJoin, SubqueriesAreBlocksOfTheirOwn) {
    const std::string sql = sqlOf(
        "SELECT V.ID_VISITANTE FROM NORVA_PEC.VISITANTE V, NORVA_FIS.EMPRESA E "
        "WHERE V.CODIGO_EMPRESA = E.CODIGO_EMPRESA(+) AND EXISTS (SELECT 1 FROM "
        "NORVA_RH.FUNCIONARIO F, NORVA_VEN.ENTIDADE EN WHERE F.ID_ENTIDADE = EN.ID_ENTIDADE(+) "
        "AND F.CODIGO_FUNCIONARIO = V.CODIGO_FUNCIONARIO)");
    expectInOrder(sql, {std::string("FROM ") + kV + " LEFT JOIN " + kE,
                        std::string("EXISTS (SELECT 1 AS \"1\" FROM ") + kF + " LEFT JOIN " + kEN,
                        "WHERE (\"F\".\"CODIGO_FUNCIONARIO\" = \"V\".\"CODIGO_FUNCIONARIO\")"});
}

// Each statement breaks a rule of the (+) syntax and must raise the listed code. The cases without
// a label cover a mark under OR, a mark mixed with an ANSI JOIN, marks in the select list and in
// ORDER BY, and a mark compared with a subquery.
TEST(OuterJoin, RestrictionsRaiseOraclesErrors) {
    struct Case {
        const char* sql;
        int code;
    };
    const Case cases[] = {
        // marks on two tables in one condition
        {"SELECT 1 FROM NORVA_PEC.VISITANTE V, NORVA_RH.FUNCIONARIO F "
         "WHERE V.CODIGO_FUNCIONARIO(+) = F.CODIGO_FUNCIONARIO(+)",
         1468},
        // outer-joined to each other
        {"SELECT 1 FROM NORVA_PEC.VISITANTE V, NORVA_RH.FUNCIONARIO F "
         "WHERE V.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO(+) AND V.ID_VISITANTE(+) = "
         "F.ID_ENTIDADE",
         1416},
        {"SELECT 1 FROM NORVA_PEC.VISITANTE V, NORVA_RH.FUNCIONARIO F "
         "WHERE V.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO(+) OR F.NOME(+) = 'X'",
         1719},
        {"SELECT 1 FROM NORVA_PEC.VISITANTE V JOIN NORVA_FIS.EMPRESA E ON "
         "V.CODIGO_EMPRESA = E.CODIGO_EMPRESA, NORVA_RH.FUNCIONARIO F "
         "WHERE V.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO(+)",
         25156},
        {"SELECT F.NOME(+) FROM NORVA_RH.FUNCIONARIO F", 30563},
        {"SELECT F.NOME FROM NORVA_RH.FUNCIONARIO F ORDER BY F.NOME(+)", 30563},
        {"SELECT 1 FROM NORVA_RH.FUNCIONARIO F WHERE F.CODIGO_FUNCIONARIO(+) = "
         "(SELECT MAX(CODIGO_FUNCIONARIO) FROM NORVA_PEC.VISITANTE)",
         1799},
    };
    // The statement is printed with any failure, so the failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.sql), c.code) << c.sql;
}

} // namespace
