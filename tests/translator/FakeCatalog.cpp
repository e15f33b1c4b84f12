/*
 * Builds the in-memory Catalog the translator tests query. The constructor registers a fixed set
 * of tables through addTable, and a set of functions and procedures in the public routines vector.
 * addTable parses each column string into typed CatalogColumn records and appends the raw text to
 * columnTexts_. createStatements pairs that text with tables_ by index to rebuild Oracle CREATE
 * TABLE text. findTable and findRoutine scan linearly with exact string comparison and return
 * pointers into the stored vectors, while isSchema answers from a fixed list.
 */
#include "FakeCatalog.h"

#include <cstdlib>
#include <sstream>

namespace norva::server::test {

FakeCatalog::FakeCatalog(bool withTables) {
    // std::vector does not reallocate while its size stays within capacity, so pointers returned
    // by findTable stay valid until more than 32 tables have been added.
    tables_.reserve(32);
    addTable("NORVA", "NORVA_SESSION",
             "NAME VARCHAR2(100) NOT NULL, C_VALUE VARCHAR2(4000), "
             "N_VALUE NUMBER");
    addTable("NORVA", "CONFIG_NORVA",
             "ATIVA_LOG_AUDITORIA NUMBER(1), CODIGO_PAIS_EMPRESA NUMBER(5)");
    addTable("NORVA", "LOG_NORVA",
             "USUARIO VARCHAR2(30), DATA DATE, FORM VARCHAR2(60), "
             "ACTION VARCHAR2(20), OBSERVACAO VARCHAR2(4000)");
    addTable("NORVA", "EMPRESAS_PERMITIDAS", "CODIGO_EMPRESA NUMBER(5) NOT NULL");
    addTable(
        "NORVA_FIS", "EMPRESA",
        "CODIGO_EMPRESA NUMBER(5) NOT NULL, RAZAO_SOCIAL VARCHAR2(100) NOT NULL, LOGOTIPO BLOB");
    addTable("NORVA_FIS", "INCONSISTENCIA_CONTABILIZACAO",
             "CODIGO_EMPRESA NUMBER(5), DATA DATE, CHAVE NUMBER(12), ESPECIE VARCHAR2(40), "
             "DOCUMENTO VARCHAR2(40), DESCRICAO_ERRO VARCHAR2(4000)");
    addTable("NORVA_RH", "FUNCIONARIO",
             "CODIGO_FUNCIONARIO NUMBER(8) NOT NULL, NOME VARCHAR2(100) NOT NULL, "
             "ID_ENTIDADE NUMBER(10)");
    addTable("NORVA_VEN", "ENTIDADE",
             "ID_ENTIDADE NUMBER(10) NOT NULL, NOME VARCHAR2(100) NOT NULL, "
             "CPF_CNPJ VARCHAR2(20), ATIVA NUMBER(1)");
    addTable("NORVA_PEC", "VISITANTE",
             "ID_VISITANTE NUMBER(10) NOT NULL, DATA DATE NOT NULL, "
             "NOME_VISITANTE VARCHAR2(60) NOT NULL, CODIGO_FUNCIONARIO NUMBER(8), "
             "CODIGO_EMPRESA NUMBER(5), HORA_ENTRADA DATE NOT NULL, HORA_SAIDA DATE, "
             "OBSERVACAO VARCHAR2(2000), EMPRESA VARCHAR2(60), VEICULO VARCHAR2(40), "
             "PLACA VARCHAR2(7), RG_CPF VARCHAR2(20)");
    // a table created with quoted, mixed-case names
    addTable("NORVA", "Pessoa", "\"Codigo\" NUMBER, \"Nome\" VARCHAR2(40)");
    // With withTables false the tables added above are dropped from tables_; the routines
    // registered below and isSchema's fixed list are the same either way.
    if (!withTables)
        tables_.clear();

    auto fn = [&](std::string q, std::string sql, int minArgs, int maxArgs, ColumnType type) {
        routines.push_back(CatalogRoutine{q, sql, minArgs, maxArgs, false, type});
    };
    auto proc = [&](std::string q, std::string sql, int minArgs, int maxArgs) {
        routines.push_back(CatalogRoutine{q, sql, minArgs, maxArgs, true, ColumnType::Unknown});
    };
    // Qualified names are dotted, and the SQL name swaps each dot for '$', the pattern addTable
    // uses for tables: NORVA.PKG_NORVA.GET_EMPRESA becomes NORVA$PKG_NORVA$GET_EMPRESA. The two
    // ints are the lowest and highest argument counts.
    fn("NORVA.PKG_NORVA.GET_EMPRESA", "NORVA$PKG_NORVA$GET_EMPRESA", 0, 0, ColumnType::Number);
    fn("NORVA.PKG_NORVA.GET_NO_INSERT", "NORVA$PKG_NORVA$GET_NO_INSERT", 0, 0, ColumnType::Number);
    fn("NORVA.PKG_NORVA.GET_NO_UPDATE", "NORVA$PKG_NORVA$GET_NO_UPDATE", 0, 0, ColumnType::Number);
    fn("NORVA.PKG_NORVA.GET_NO_DELETE", "NORVA$PKG_NORVA$GET_NO_DELETE", 0, 0, ColumnType::Number);
    fn("NORVA.SO_NUMERO", "NORVA$SO_NUMERO", 1, 1, ColumnType::Text);
    fn("NORVA.PKG_ERRO.MENSAGEM_ERRO", "NORVA$PKG_ERRO$MENSAGEM_ERRO", 1, 1, ColumnType::Text);
    proc("NORVA.PKG_NORVA.SET_EMPRESA", "NORVA$PKG_NORVA$SET_EMPRESA", 1, 1);
    proc("NORVA.SET_NLS_PARAMETERS", "NORVA$SET_NLS_PARAMETERS", 0, 0);
    proc("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
         "NORVA_FIS$PKG_INCONSISTENCIA_CONTABIL$GRAVA_INCONSISTENCIA", 0, 0);
    proc("NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA",
         "NORVA_FIS$PKG_INCONSISTENCIA_CONTABIL$ZERA_INCONSISTENCIA", 0, 0);
    proc("RAISE_APPLICATION_ERROR", "RAISE_APPLICATION_ERROR", 2, 3);
}

void FakeCatalog::addTable(const std::string& schema, const std::string& name,
                           const std::string& columns) {
    // The SQL name joins schema and table with '$', so NORVA_PEC and VISITANTE give
    // NORVA_PEC$VISITANTE, the name the translated SQL quotes.
    CatalogTable t{schema, name, schema + "$" + name, {}};
    std::stringstream list(columns);
    std::string def;
    // Splitting on every comma is why a type cannot hold one: NUMBER(5,2) would be cut into two
    // definitions.
    while (std::getline(list, def, ',')) {
        std::stringstream words(def);
        std::string colName, type;
        // operator>> skips the space left after each comma and reads only the first two words; NOT
        // NULL is looked for in def below.
        words >> colName >> type;
        CatalogColumn c;
        // A quoted name loses its first and last character and keeps its case: "Codigo" is stored
        // as Codigo.
        if (colName.front() == '"')
            c.name = colName.substr(1, colName.size() - 2);
        else
            c.name = colName;
        // Text before any '(': VARCHAR2(100) gives VARCHAR2, and DATE, where find returns npos, is
        // kept whole.
        const std::string base = type.substr(0, type.find('('));
        if (base == "NUMBER")
            c.type = ColumnType::Number;
        else if (base == "DATE")
            c.type = ColumnType::Date;
        else if (base == "BLOB")
            c.type = ColumnType::Blob;
        else
            c.type = ColumnType::Text;
        // atoi reads the digits after '(' and stops at ')': VARCHAR2(4000) gives length 4000.
        if (base == "VARCHAR2")
            c.length = std::atoi(type.substr(type.find('(') + 1).c_str());
        // A bare NUMBER leaves precision and scale untouched; NUMBER(5) sets precision 5 and scale
        // 0.
        if (base == "NUMBER" && type.find('(') != std::string::npos) {
            c.precision = std::atoi(type.substr(type.find('(') + 1).c_str());
            c.scale = 0; // NUMBER(p): the fixture declares no scales
        }
        c.notNull = def.find("NOT NULL") != std::string::npos;
        t.columns.push_back(c);
    }
    tables_.push_back(std::move(t));
    columnTexts_.push_back(columns);
}

std::vector<std::string> FakeCatalog::createStatements() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < tables_.size(); ++i) {
        const auto& t = tables_[i];
        // Only Pessoa is quoted, so the generated statement keeps its mixed case; every other
        // table name is written bare.
        const std::string name = t.name == "Pessoa" ? "\"Pessoa\"" : t.name;
        out.push_back("CREATE TABLE " + t.schema + "." + name + " (" + columnTexts_[i] + ")");
    }
    return out;
}

const CatalogTable* FakeCatalog::findTable(const std::string& schema,
                                           const std::string& name) const {
    for (const auto& t : tables_)
        if (t.schema == schema && t.name == name)
            return &t;
    return nullptr;
}

const CatalogRoutine* FakeCatalog::findRoutine(const std::vector<std::string>& parts) const {
    std::string q;
    // Joins the parts with dots, the first without a leading one: {NORVA, SO_NUMERO} gives
    // NORVA.SO_NUMERO, compared with each routine's qualified name.
    for (const auto& p : parts)
        q += (q.empty() ? "" : ".") + p;
    for (const auto& r : routines)
        if (r.qualified == q)
            return &r;
    return nullptr;
}

bool FakeCatalog::isSchema(const std::string& name) const {
    return name == "NORVA" || name == "NORVA_FIS" || name == "NORVA_PEC" || name == "NORVA_RH" ||
           name == "NORVA_VEN";
}

} // namespace norva::server::test
