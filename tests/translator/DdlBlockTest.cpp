// DDL actions, PL/SQL blocks and the transaction/session statements.

#include "FakeCatalog.h"
#include "server/OraError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace norva::server;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// One shared catalog, built on first use and never changed, serves every test that does not pass
// its own.
const test::FakeCatalog& catalog() {
    static const test::FakeCatalog c;
    return c;
}

// Returns the text of the OraError that translate throws, or "no error" so that a HasSubstr
// failure shows the statement was accepted. Other exception types propagate out.
std::string errorOf(const std::string& text) {
    try {
        translate(text, catalog());
    } catch (const OraError& e) {
        return e.what();
    }
    return "no error";
}

// Expects exactly one DDL action. If there is none it returns an empty action, so later checks
// fail instead of indexing an empty vector.
DdlAction ddl(const std::string& text, const Catalog& cat = catalog()) {
    Translation t = translate(text, cat);
    EXPECT_EQ(t.kind, StatementKind::Ddl);
    EXPECT_EQ(t.ddl.size(), 1u);
    return t.ddl.empty() ? DdlAction{} : t.ddl[0];
}

// Table names become schema$name and unquoted names are upper-cased. BYTE and the storage clauses
// are dropped, defaults are parenthesised, and SYSDATE becomes ora_sysdate(). The inline PRIMARY
// KEY leaves only NOT NULL on its column in the SQLite text.
TEST(Ddl, CreateTableKeepsTypesAndChecksLengths) {
    const test::FakeCatalog noTables(false);
    const DdlAction a = ddl("CREATE TABLE NORVA_PEC.Parada (\n"
                            "  ID INTEGER PRIMARY KEY,\n"
                            "  placa VARCHAR2(7 BYTE) DEFAULT 'AAA' NOT NULL,\n"
                            "  \"Obs\" CHAR(2),\n"
                            "  valor NUMBER(10,2) DEFAULT -1 CHECK (valor >= -1),\n"
                            "  criada DATE DEFAULT SYSDATE,\n"
                            "  foto BLOB, texto CLOB,\n"
                            "  CONSTRAINT UK_PARADA UNIQUE (placa, \"Obs\"),\n"
                            "  FOREIGN KEY (ID) REFERENCES NORVA_PEC.VISITANTE (ID_VISITANTE)\n"
                            ") TABLESPACE users PCTFREE 10 STORAGE (INITIAL 64K)",
                            noTables);
    EXPECT_EQ(a.kind, DdlAction::Kind::CreateTable);
    EXPECT_EQ(a.schema, "NORVA_PEC");
    EXPECT_EQ(a.name, "PARADA");
    ASSERT_EQ(a.sqlite.size(), 1u);
    const std::string& sql = a.sqlite[0];
    EXPECT_THAT(sql, HasSubstr("CREATE TABLE \"NORVA_PEC$PARADA\" (\"ID\" INT NOT NULL, "
                               "\"PLACA\" VARCHAR2(7) DEFAULT ('AAA') NOT NULL, "
                               "\"Obs\" CHAR(2), \"VALOR\" NUMBER(10,2) DEFAULT ((- 1)), "
                               "\"CRIADA\" DATE DEFAULT (ora_sysdate()), \"FOTO\" BLOB, "
                               "\"TEXTO\" CLOB"));
    // Each sized text column gets a length CHECK named ORA12899$ plus the column name. SQLite
    // reports that constraint name on failure, so the column can be identified.
    EXPECT_THAT(sql, HasSubstr("CONSTRAINT \"ORA12899$PLACA\" CHECK (length(\"PLACA\") <= 7)"));
    EXPECT_THAT(sql, HasSubstr("CONSTRAINT \"ORA12899$Obs\" CHECK (length(\"Obs\") <= 2)"));
    EXPECT_THAT(sql, HasSubstr("CHECK ((\"VALOR\" >= (- 1)))"));
    EXPECT_THAT(sql, HasSubstr("CONSTRAINT \"UK_PARADA\" UNIQUE (\"PLACA\", \"Obs\")"));
    EXPECT_THAT(sql, HasSubstr("FOREIGN KEY (\"ID\") REFERENCES \"NORVA_PEC$VISITANTE\" "
                               "(\"ID_VISITANTE\")"));

    // Constraints follow declaration order: column constraints first, then the table-level UNIQUE
    // and FOREIGN KEY. Any constraint without a name gets a generated one starting with SYS_C.
    std::vector<ConstraintInfo::Kind> kinds;
    for (const auto& c : a.constraints) {
        kinds.push_back(c.kind);
        if (c.name != "UK_PARADA") {
            EXPECT_THAT(c.name, testing::StartsWith("SYS_C")) << c.name;
        }
    }
    using K = ConstraintInfo::Kind;
    EXPECT_THAT(kinds, ElementsAre(K::PrimaryKey, K::NotNull, K::Check, K::Unique, K::ForeignKey));
    // constraints[3] is the UNIQUE constraint. Its column list keeps the quoted Obs in mixed case.
    EXPECT_THAT(a.constraints[3].columns, ElementsAre("PLACA", "Obs"));
    // generated names are stable for the same script
    EXPECT_EQ(ddl("CREATE TABLE NORVA_PEC.X (A NUMBER NOT NULL)", noTables).constraints[0].name,
              ddl("CREATE TABLE NORVA_PEC.X (A NUMBER NOT NULL)", noTables).constraints[0].name);

    // SQLite accepts the statement and enforces the length check
    sqlite3* db = nullptr;
    // An in-memory database proves the generated CREATE really runs and enforces its checks.
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const std::string create = ddl("CREATE TABLE NORVA.T (ID NUMBER(5) NOT NULL, NOME VARCHAR2(3), "
                                   "CONSTRAINT PK_T PRIMARY KEY (ID))",
                                   noTables)
                                   .sqlite[0];
    EXPECT_EQ(sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(
        sqlite3_exec(db, "INSERT INTO \"NORVA$T\" VALUES (1, 'abc')", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // 'abcd' is 4 characters against VARCHAR2(3), so the length check rejects the row.
    EXPECT_EQ(
        sqlite3_exec(db, "INSERT INTO \"NORVA$T\" VALUES (2, 'abcd')", nullptr, nullptr, nullptr),
        SQLITE_CONSTRAINT);
    EXPECT_THAT(sqlite3_errmsg(db), HasSubstr("ORA12899$NOME"));
    // ID is the primary key, so a NULL there is refused by its NOT NULL.
    EXPECT_EQ(
        sqlite3_exec(db, "INSERT INTO \"NORVA$T\" VALUES (NULL, 'a')", nullptr, nullptr, nullptr),
        SQLITE_CONSTRAINT);
    sqlite3_close(db);
}

// The bound is 10 to the power of precision minus scale. NUMBER(5,2) gives 5 - 2 = 3, so 1e3.
// NUMBER(*,2) gives 38 - 2 = 36. NUMBER(2,-2) gives 2 + 2 = 4, and DECIMAL(4,4) gives 0, so 1e0.
// Types without a precision get no check.
TEST(Ddl, NumberPrecisionLimitsIntegerDigits) {
    const test::FakeCatalog noTables(false);
    struct Case {
        const char* type;
        const char* check; // empty: no precision check
    };
    const Case cases[] = {
        {"NUMBER(3)", "CHECK (\"N\" IS NULL OR abs(\"N\") < 1e3)"},
        {"NUMBER(5,2)", "CHECK (\"N\" IS NULL OR abs(\"N\") < 1e3)"},
        {"NUMBER(*,2)", "CHECK (\"N\" IS NULL OR abs(\"N\") < 1e36)"},
        {"NUMBER(2,-2)", "CHECK (\"N\" IS NULL OR abs(\"N\") < 1e4)"},
        {"DECIMAL(4,4)", "CHECK (\"N\" IS NULL OR abs(\"N\") < 1e0)"},
        {"NUMBER", ""},
        {"INTEGER", ""},
        {"FLOAT(10)", ""},
    };
    for (const auto& c : cases) {
        const std::string sql =
            ddl(std::string("CREATE TABLE NORVA.T (N ") + c.type + ")", noTables).sqlite.at(0);
        if (*c.check)
            EXPECT_THAT(sql, HasSubstr(std::string("CONSTRAINT \"ORA01438$N\" ") + c.check))
                << c.type;
        else
            EXPECT_THAT(sql, testing::Not(HasSubstr("ORA01438$"))) << c.type;
    }
    // Precisions 0 and 39 are outside the accepted range (ORA-01727), and scale 128 is too
    // (ORA-01728).
    EXPECT_THAT(errorOf("CREATE TABLE NORVA.T (N NUMBER(0))"), HasSubstr("ORA-01727"));
    EXPECT_THAT(errorOf("CREATE TABLE NORVA.T (N NUMBER(39))"), HasSubstr("ORA-01727"));
    EXPECT_THAT(errorOf("CREATE TABLE NORVA.T (N NUMBER(5,128))"), HasSubstr("ORA-01728"));
}

// A schema-qualified function inside an index becomes schema$name, and DESC is kept. The table
// field holds the bare table name.
TEST(Ddl, IndexesSequencesDropsAndComments) {
    const DdlAction ix = ddl("CREATE INDEX NORVA_PEC.IX_VISITANTE_DOCUMENTO ON "
                             "NORVA_PEC.VISITANTE (NORVA.SO_NUMERO(RG_CPF), DATA DESC)");
    EXPECT_EQ(ix.kind, DdlAction::Kind::CreateIndex);
    EXPECT_EQ(ix.table, "VISITANTE");
    EXPECT_THAT(ix.sqlite, ElementsAre("CREATE INDEX \"NORVA_PEC$IX_VISITANTE_DOCUMENTO\" ON "
                                       "\"NORVA_PEC$VISITANTE\" (NORVA$SO_NUMERO(\"RG_CPF\"), "
                                       "\"DATA\" DESC)"));
    EXPECT_TRUE(ddl("create unique index norva.ux on norva.log_norva (form)").uniqueIndex);

    // A sequence becomes fields of the action rather than SQLite text. Options left out, such as
    // MINVALUE here, stay empty, and NOCACHE and NOORDER are accepted.
    const DdlAction seq = ddl("CREATE SEQUENCE NORVA_PEC.SQ_VISITANTE START WITH 5 INCREMENT BY 2 "
                              "MAXVALUE 99 CYCLE NOCACHE NOORDER");
    EXPECT_EQ(seq.kind, DdlAction::Kind::CreateSequence);
    EXPECT_EQ(seq.name, "SQ_VISITANTE");
    EXPECT_EQ(seq.start, 5);
    EXPECT_EQ(seq.increment, 2);
    EXPECT_FALSE(seq.minValue.has_value());
    EXPECT_EQ(seq.maxValue, 99);
    EXPECT_TRUE(seq.cycle);
    EXPECT_TRUE(seq.sqlite.empty());
    // a descending sequence starts at its MAXVALUE
    EXPECT_EQ(ddl("create sequence s increment by -1 maxvalue 10").start, 10);
    // An ascending sequence given only MINVALUE starts at that value.
    EXPECT_EQ(ddl("create sequence s minvalue 3").start, 3);

    // Oracle-style options after DROP TABLE are dropped from the SQLite text.
    EXPECT_THAT(ddl("DROP TABLE NORVA.LOG_NORVA CASCADE CONSTRAINTS PURGE").sqlite,
                ElementsAre("DROP TABLE \"NORVA$LOG_NORVA\""));
    EXPECT_THAT(ddl("drop index norva.ix_log").sqlite, ElementsAre("DROP INDEX \"NORVA$IX_LOG\""));
    EXPECT_EQ(ddl("drop sequence norva_pec.sq_visitante").kind, DdlAction::Kind::DropSequence);

    // The comment text is stored without its quotes, and the table and column are named
    // separately.
    const DdlAction col = ddl("COMMENT ON COLUMN NORVA.LOG_NORVA.ACTION IS 'insert, update'");
    EXPECT_EQ(col.kind, DdlAction::Kind::Comment);
    EXPECT_EQ(col.table, "LOG_NORVA");
    EXPECT_EQ(col.column, "ACTION");
    EXPECT_EQ(col.comment, "insert, update");
    EXPECT_EQ(ddl("comment on table norva.log_norva is 'Auditoria'").comment, "Auditoria");
}

// Each case needs only its expected error fragment somewhere in the message. The first case relies
// on the shared catalog already having LOG_NORVA.
TEST(Ddl, Errors) {
    struct Case {
        const char* sql;
        const char* error;
    };
    const Case cases[] = {
        {"CREATE TABLE NORVA.LOG_NORVA (A NUMBER)",
         "ORA-00955: name is already used by an existing object"},
        {"CREATE TABLE NORVA.NOVA (A WHATEVER)", "ORA-00902: invalid datatype"},
        {"CREATE TABLE NORVA.NOVA (A NUMBER, A DATE)", "ORA-00957: duplicate column name"},
        {"CREATE VIEW NORVA.V AS SELECT 1 FROM DUAL",
         "ORA-03001: unimplemented feature: CREATE VIEW"},
        {"CREATE OR REPLACE PACKAGE NORVA.P AS END;", "ORA-03001"},
        {"ALTER TABLE NORVA.LOG_NORVA ADD X NUMBER",
         "ORA-03001: unimplemented feature: ALTER TABLE"},
        {"GRANT SELECT ON NORVA.LOG_NORVA TO X", "ORA-03001"},
        {"DROP TABLE NORVA.NADA", "ORA-00942"},
        {"CREATE INDEX NORVA.I ON NORVA.LOG_NORVA (NADA)", "ORA-00904: \"NADA\""},
        {"COMMENT ON COLUMN NORVA.LOG_NORVA.NADA IS 'x'", "ORA-00904"},
    };
    for (const auto& c : cases)
        EXPECT_THAT(errorOf(c.sql), HasSubstr(c.error)) << c.sql;
}

TEST(Block, AuditBlockNestsAHandlerThatSwallowsErrors) {
    const std::string text =
        "begin\n"
        " begin\n"
        "  insert into NORVA.LOG_NORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
        "    values (USER, sysdate, :form, :action, :log ); \n"
        "  commit;\n"
        " EXCEPTION WHEN others THEN\n"
        "   null;\n"
        " end;\n"
        "end;";
    const Translation t = translate(text, catalog());
    ASSERT_EQ(t.kind, StatementKind::Block);
    ASSERT_TRUE(t.block);
    EXPECT_THAT(t.block->params, ElementsAre("FORM", "ACTION", "LOG"));
    ASSERT_EQ(t.block->body.size(), 1u);
    EXPECT_TRUE(t.block->handlers.empty());
    const PlStatement& inner = t.block->body[0];
    ASSERT_EQ(inner.kind, PlStatement::Kind::Block);
    // Line numbers count from 1 at the start of the statement text.
    EXPECT_EQ(inner.line, 2);
    ASSERT_EQ(inner.block->body.size(), 2u);
    const PlStatement& insert = inner.block->body[0];
    ASSERT_EQ(insert.kind, PlStatement::Kind::Sql);
    EXPECT_EQ(insert.line, 3);
    EXPECT_EQ(insert.sql->kind, StatementKind::Insert);
    EXPECT_EQ(insert.sql->targetTable, "LOG_NORVA");
    EXPECT_THAT(insert.sql->sql,
                HasSubstr("VALUES (ora_user(), ora_date(ora_sysdate()), ?1, ?2, ?3)"));
    EXPECT_THAT(insert.sql->params, ElementsAre("FORM", "ACTION", "LOG"));
    EXPECT_EQ(inner.block->body[1].kind, PlStatement::Kind::Commit);
    ASSERT_EQ(inner.block->handlers.size(), 1u);
    EXPECT_TRUE(inner.block->handlers[0].others);
    ASSERT_EQ(inner.block->handlers[0].body.size(), 1u);
    EXPECT_EQ(inner.block->handlers[0].body[0].kind, PlStatement::Kind::Null);
}

// A call without parentheses has no argument query, and its routine name is fully upper-cased. A
// DELETE without FROM gains FROM and an alias.
TEST(Block, ProcedureCallsAndDml) {
    const Translation t =
        translate("BEGIN  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  "
                  "DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;",
                  catalog());
    ASSERT_EQ(t.block->body.size(), 2u);
    const PlStatement& call = t.block->body[0];
    EXPECT_EQ(call.kind, PlStatement::Kind::Call);
    EXPECT_EQ(call.routineName, "NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA");
    ASSERT_NE(call.routine, nullptr);
    EXPECT_TRUE(call.routine->procedure);
    EXPECT_FALSE(call.args);
    EXPECT_EQ(t.block->body[1].sql->sql, "DELETE FROM \"NORVA_FIS$INCONSISTENCIA_CONTABILIZACAO\" "
                                         "AS \"INCONSISTENCIA_CONTABILIZACAO\"");

    const Translation withArgs = translate(
        "begin norva.pkg_norva.set_empresa(:empresa + 1); rollback work; "
        "exception when no_data_found or zero_divide then null; when others then commit; end;",
        catalog());
    const PlStatement& set = withArgs.block->body[0];
    ASSERT_TRUE(set.args);
    // Call arguments are evaluated by one generated SELECT with a column per argument, named ARG1,
    // ARG2 and so on.
    EXPECT_EQ(set.args->sql, "SELECT (?1 + 1) AS \"ARG1\"");
    EXPECT_THAT(withArgs.block->params, ElementsAre("EMPRESA"));
    EXPECT_EQ(withArgs.block->body[1].kind, PlStatement::Kind::Rollback);
    ASSERT_EQ(withArgs.block->handlers.size(), 2u);
    // Named exceptions become their codes: no_data_found is 1403 and zero_divide is 1476. Several
    // names in one WHEN share a single handler.
    EXPECT_THAT(withArgs.block->handlers[0].oraCodes, ElementsAre(1403, 1476));
    EXPECT_FALSE(withArgs.block->handlers[0].others);
    EXPECT_TRUE(withArgs.block->handlers[1].others);
}

// Positions are 1-based. In "begin norva.nada.faz" the name starts after 6 characters, at column
// 7. In "begin delete norva.nada" the table starts at column 14. A failing inner statement reports
// both its own position and the start of the statement that was ignored.
TEST(Block, Errors) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"begin norva.nada.faz; end;",
         "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'NORVA.NADA.FAZ' must be declared"},
        {"begin\n  norva.pkg_norva.get_empresa;\nend;",
         "ORA-06550: line 2, column 3:\nPLS-00221: 'GET_EMPRESA' is not a procedure"},
        {"begin norva.pkg_norva.set_empresa; end;", "PLS-00306: wrong number or types"},
        {"begin select 1 from dual; end;", "PLS-00428: an INTO clause is expected"},
        {"declare x number; begin null; end;", "ORA-03001: unimplemented feature: DECLARE"},
        {"begin if 1 = 1 then null; end if; end;", "ORA-03001"},
        {"begin null; exception when nao_existe then null; end;", "PLS-00201"},
        {"begin null end;", "ORA-06550"},
        {"begin null;", "ORA-06550"},
        // statements that do not compile: both places, the inner ORA text kept
        {"begin delete norva.nada; end;",
         "ORA-06550: line 1, column 14:\nPL/SQL: ORA-00942: table or view does not exist\n"
         "ORA-06550: line 1, column 7:\nPL/SQL: SQL Statement ignored"},
        {"begin\n  null;\n  insert into norva.log_norva (usuario, nada) values (1, 2);\nend;",
         "ORA-06550: line 3, column 41:\nPL/SQL: ORA-00904: \"NADA\": invalid identifier"},
        {"begin update norva.log_norva set form = x; end;",
         "line 1, column 41:\nPL/SQL: ORA-00904: \"X\": invalid identifier"},
        {"begin norva.pkg_norva.set_empresa(nada); end;",
         "ORA-06550: line 1, column 35:\nPL/SQL: ORA-00904: \"NADA\": invalid identifier\n"
         "ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored"},
        // what the server does not implement stays ORA-03001 inside a block too
        {"begin delete norva.log_norva where rownum = 1; end;", "ORA-03001: unimplemented"},
    };
    for (const auto& c : cases)
        EXPECT_THAT(errorOf(c.text), HasSubstr(c.error)) << c.text;
}

// Savepoint names are upper-cased, and plain commits or rollbacks carry an empty name.
TEST(SessionStatements, KindsAndNames) {
    struct Case {
        const char* text;
        StatementKind kind;
        const char* savepoint;
    };
    const Case cases[] = {
        {"COMMIT", StatementKind::Commit, ""},
        {"commit work;", StatementKind::Commit, ""},
        {"ROLLBACK", StatementKind::Rollback, ""},
        {"rollback work", StatementKind::Rollback, ""},
        {"SAVEPOINT antes", StatementKind::Savepoint, "ANTES"},
        {"ROLLBACK TO SAVEPOINT antes", StatementKind::RollbackToSavepoint, "ANTES"},
        {"rollback work to antes;", StatementKind::RollbackToSavepoint, "ANTES"},
    };
    for (const auto& c : cases) {
        const Translation t = translate(c.text, catalog());
        EXPECT_EQ(t.kind, c.kind) << c.text;
        EXPECT_EQ(t.savepoint, c.savepoint) << c.text;
    }
    // The role name is upper-cased, while the password keeps its case whether quoted or bare.
    const Translation quoted = translate("SET ROLE NORVA_USER IDENTIFIED BY \"s3cr#T\"", catalog());
    EXPECT_EQ(quoted.kind, StatementKind::SetRole);
    EXPECT_EQ(quoted.role, "NORVA_USER");
    EXPECT_EQ(quoted.rolePassword, "s3cr#T");
    const Translation bare = translate("set role norva_user identified by Senha123;", catalog());
    EXPECT_EQ(bare.role, "NORVA_USER");
    EXPECT_EQ(bare.rolePassword, "Senha123");
    // SET TRANSACTION is parsed but reported as an unimplemented feature.
    EXPECT_THAT(errorOf("SET TRANSACTION READ ONLY"), HasSubstr("ORA-03001"));
}

} // namespace
