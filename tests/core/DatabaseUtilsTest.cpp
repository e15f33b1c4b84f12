// The database utility routines on an embedded database created from schema.sql: the
// statements they send (recorded on the way to the server), their results and their
// failure behaviour.

#include "core/DatabaseUtils.h"
#include "db/ConversionError.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/EmbeddedConnection.h"
#include "db/FormatSettings.h"
#include "db/Query.h"
#include "server/Scripts.h"
#include "server/Session.h"
#include "tests/support/TempDir.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>

using namespace norva;
using db::Variant;

namespace {

// Two companies, where company 1 has no logo and both names hold non-ASCII letters. Also two
// visitors on 03/06/2024: ANA has no exit time and BRUNO left at 10:00. Later tests count on these
// rows, e.g. the pending-visit filter keeps 1 of the 2.
const char* const kFixture = R"(
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Norte');
INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Açougue Central');
INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, HORA_ENTRADA)
    VALUES (1, TO_DATE('03/06/2024', 'DD/MM/YYYY'), 'ANA', TO_DATE('03/06/2024 08:00', 'DD/MM/YYYY HH24:MI'));
INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, HORA_ENTRADA, HORA_SAIDA)
    VALUES (2, TO_DATE('03/06/2024', 'DD/MM/YYYY'), 'BRUNO', TO_DATE('03/06/2024 09:00', 'DD/MM/YYYY HH24:MI'),
            TO_DATE('03/06/2024 10:00', 'DD/MM/YYYY HH24:MI'));
COMMIT;
)";

// The exact block GravaLog is expected to send, compared byte for byte, including the blank before
// the newline after the values. Its inner EXCEPTION WHEN others THEN null is what lets a failed
// insert vanish without an error.
const std::string kAuditBlock = "begin\n"
                                " begin\n"
                                "  insert into NORVA.LOG_NORVA (USUARIO, DATA, FORM, ACTION, "
                                "OBSERVACAO)\n"
                                "    values (USER, sysdate, :form, :action, :log ); \n"
                                "  commit;\n"
                                " EXCEPTION WHEN others THEN\n"
                                "   null;\n"
                                " end;\n"
                                "end;\n";

// Local wall-clock time, encoded the same way the database encodes dates, with whole-second
// resolution. It is used to bracket the server's SYSDATE.
double localNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return db::FormatSettings::encodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
           db::FormatSettings::encodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

struct Sent {
    std::string sql;
    std::vector<db::NamedValue> params;
};

// Passes everything to the embedded server and keeps each statement sent, with its binds.
class RecordingConnection : public db::Connection {
public:
    // log is held by reference, so the vector, here the fixture's sent, must outlive every
    // connection the factory makes.
    RecordingConnection(std::unique_ptr<db::EmbeddedConnection> inner, std::vector<Sent>& log)
        : inner_(std::move(inner)), log_(log) {}
    db::QueryResult execute(const std::string& sql,
                            const std::vector<db::NamedValue>& params) override {
        // The statement is recorded before it is forwarded, so statements that fail on the server
        // still appear in the log.
        log_.push_back({sql, params});
        return inner_->execute(sql, params);
    }
    void startTransaction() override { inner_->startTransaction(); }
    void commit() override { inner_->commit(); }
    void rollback() override { inner_->rollback(); }
    bool inTransaction() override { return inner_->inTransaction(); }

private:
    std::unique_ptr<db::EmbeddedConnection> inner_;
    std::vector<Sent>& log_;
};

class DatabaseUtilsTest : public ::testing::Test {
protected:
    // schema.sql is built once; each test works on its own copy of the files.
    static void SetUpTestSuite() {
        // The schema and fixture run once as NORVA into a template directory shared by all tests
        // of the suite.
        templateDir = std::make_unique<TempDir>();
        db::EmbeddedConnection admin(templateDir->file("norva.db"), "NORVA");
        admin.session().runScript(server::schemaScript());
        admin.session().runScript(kFixture);
    }
    static void TearDownTestSuite() { templateDir.reset(); }

    // Every file of the template is copied, so each test starts from the fixture state and never
    // sees another test's writes.
    void SetUp() override {
        for (const auto& entry : std::filesystem::directory_iterator(templateDir->path()))
            std::filesystem::copy_file(entry.path(), dir.file(entry.path().filename().string()));
        // Each new session is opened as the current value of user on this test's copy. Its
        // statements are recorded into sent.
        database.setConnectionFactory([this](const db::Database&) {
            return std::make_unique<RecordingConnection>(
                std::make_unique<db::EmbeddedConnection>(dir.file("norva.db"), user), sent);
        });
        // Set to true by default because the GravaLog cases expect no audit row while it is false.
        core::EntryGridCriado = true;
    }
    void TearDown() override { core::EntryGridCriado = false; }

    // The next statements run in a new session of that user.
    void connectAs(const std::string& name) {
        // Closing drops the open session, so the next statement makes the factory open a new one
        // as name.
        database.close();
        user = name;
    }
    db::QueryResult run(const std::string& sql, const std::vector<db::NamedValue>& params = {}) {
        return database.execute(sql, params);
    }
    long long count(const std::string& table) {
        // Reads the first column of the first row; throws if the result has no row.
        return run("SELECT COUNT(*) N FROM " + table).rows.at(0).at(0).toInt();
    }
    // The company code is bound as a Float, the same type the routines under test use for company
    // codes.
    void setCompany(double code) {
        run("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;",
            {{"empresa", Variant(code), db::FieldType::Float}});
    }
    void setLogo(int company, const Variant& logo) {
        run("UPDATE NORVA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = :C",
            {{"L", logo, db::FieldType::Blob}, {"C", Variant(company), db::FieldType::Integer}});
    }
    // The statements sent while running action.
    std::vector<std::string> sentBy(const std::function<void()>& action) {
        // Clearing first leaves only the statements sent by action. Tests that later read sent
        // therefore see the last action's statements.
        sent.clear();
        action();
        std::vector<std::string> texts;
        for (const auto& s : sent)
            texts.push_back(s.sql);
        return texts;
    }

    // Shared by all tests of the suite; it is created in SetUpTestSuite and released in
    // TearDownTestSuite.
    static inline std::unique_ptr<TempDir> templateDir;
    TempDir dir;
    std::string user = "GATE";
    std::vector<Sent> sent;
    // Query objects built with "Data_Base" reach this database by name. Renaming it makes that
    // lookup fail, which some cases use.
    db::Database database{"Data_Base"};
};

// ------------------------------------------------------------------ GravaLog

TEST_F(DatabaseUtilsTest, GravaLogWritesOnlyWhenAuditingIsOnForAnAuditedSession) {
    // Auditing is on only for the value 0. Then the session user must not be NORVA, and a list
    // form must have been created. In every other case the block is not even sent.
    struct Case {
        const char* name;
        const char* config; // ATIVA_LOG_AUDITORIA of the configuration row; nullptr: no row
        const char* user;
        bool listCreated;
        long long rows;
    } cases[] = {
        {"auditing on", "0", "GATE", true, 1},
        {"auditing off", "1", "GATE", true, 0},
        {"another value", "2", "GATE", true, 0},
        {"null value", "NULL", "GATE", true, 0},
        {"no configuration row", nullptr, "GATE", true, 0},
        {"session of the user NORVA", "0", "NORVA", true, 0},
        {"no list form created yet", "0", "GATE", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        connectAs(c.user);
        // Cases share one copy of the database, so the configuration and the log are emptied
        // before each case.
        run("DELETE FROM NORVA.CONFIG_NORVA");
        run("DELETE FROM NORVA.LOG_NORVA");
        if (c.config)
            run(std::string("INSERT INTO NORVA.CONFIG_NORVA (ATIVA_LOG_AUDITORIA) VALUES (") +
                c.config + ")");
        core::EntryGridCriado = c.listCreated;

        auto texts = sentBy([] { core::GravaLog("(Exclusão) - Código: 7", "delete", "F_Visita"); });
        EXPECT_EQ(std::count(texts.begin(), texts.end(), kAuditBlock), c.rows);
        EXPECT_EQ(count("NORVA.LOG_NORVA"), c.rows);
    }
}

// The pending insert and the log entry go out in one session. The rollback afterwards cannot undo
// the insert because the audit block commits.
TEST_F(DatabaseUtilsTest, GravaLogRecordsTheEntryAndCommitsPendingWork) {
    run("INSERT INTO NORVA.CONFIG_NORVA (ATIVA_LOG_AUDITORIA) VALUES (0)");
    const std::string text = "(Inclusão) - Usuário: GATE - Data: 03/06/2024";
    double before = core::DataHoraServidor();

    database.startTransaction();
    run("INSERT INTO NORVA.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES (9)");
    sent.clear();
    core::GravaLog(text, "insert", "F_Visita");
    database.rollback(); // too late: the audit block committed the pending insert as well

    ASSERT_FALSE(sent.empty());
    const Sent& block = sent.back();
    EXPECT_EQ(block.sql, kAuditBlock);
    // Every bind of the block is sent as a string, whatever the argument.
    for (const auto& p : block.params)
        EXPECT_EQ(p.type, db::FieldType::String) << p.name;

    EXPECT_EQ(count("NORVA.EMPRESAS_PERMITIDAS"), 1);
    auto r = run("SELECT USUARIO, FORM, ACTION, OBSERVACAO, DATA FROM NORVA.LOG_NORVA");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0], Variant("GATE"));
    EXPECT_EQ(r.rows[0][1], Variant("F_Visita"));
    EXPECT_EQ(r.rows[0][2], Variant("insert"));
    EXPECT_EQ(r.rows[0][3], Variant(text));
    // The logged DATA is the server time at the moment of the call, so it lies between two
    // server-time reads taken around it.
    EXPECT_GE(r.rows[0][4].toDateTime(), before);
    EXPECT_LE(r.rows[0][4].toDateTime(), core::DataHoraServidor());
}

// A 61-character form name exceeds the FORM column; the test expects neither an exception nor a
// row.
TEST_F(DatabaseUtilsTest, GravaLogSwallowsAFailedInsert) {
    run("INSERT INTO NORVA.CONFIG_NORVA (ATIVA_LOG_AUDITORIA) VALUES (0)");
    // FORM holds 60 characters: the insert fails on the server and the block hides it.
    EXPECT_NO_THROW(core::GravaLog("x", "insert", std::string(61, 'F')));
    EXPECT_EQ(count("NORVA.LOG_NORVA"), 0);
}

// ------------------------------------------------------------------ single values

TEST_F(DatabaseUtilsTest, NomeEmpresaUpperCasesOnlyPlainLetters) {
    // Codes 0 and -1 answer "<Todas>" without a query, and an unknown code answers an empty
    // string. Upper-casing touches ASCII letters only, so "í" and "ç" stay lower-case.
    struct Case {
        double code;
        const char* name;
        bool queries;
    } cases[] = {
        {0, "<Todas>", false},          {-1, "<Todas>", false},       {9, "", true},
        {1, "FRIGORíFICO NORTE", true}, {2, "AçOUGUE CENTRAL", true},
    };
    for (const auto& c : cases) {
        std::string name;
        auto texts = sentBy([&] { name = core::NomeEmpresa(c.code); });
        EXPECT_EQ(name, c.name) << c.code;
        EXPECT_EQ(texts.size(), c.queries ? 1u : 0u) << c.code;
    }
    // sentBy clears the log for each case, so this is the statement of the last case, code 2.
    EXPECT_EQ(sent.at(0).sql,
              "select RAZAO_SOCIAL NOME from NORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa\n");
    ASSERT_EQ(sent.at(0).params.size(), 1u);
    EXPECT_EQ(sent.at(0).params[0].type, db::FieldType::Float);
}

TEST_F(DatabaseUtilsTest, LogotipoEmpresaLoadsTheCurrentCompanysPicture) {
    // A 4x3 white BMP with one red pixel at (1,2) is stored as company 2's logo, and company 2 is
    // made current. The check then compares pixels after decoding.
    QImage drawn(4, 3, QImage::Format_RGB32);
    drawn.fill(QColor(Qt::white));
    drawn.setPixelColor(1, 2, QColor(200, 10, 30));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(drawn.save(&buffer, "BMP"));
    setLogo(2, Variant::fromBlob(std::string(bmp.constData(), static_cast<size_t>(bmp.size()))));
    setCompany(2);

    QImage logo;
    auto texts = sentBy([&] { logo = core::LogotipoEmpresa(); });
    EXPECT_EQ(texts, std::vector<std::string>{"SELECT LOGOTIPO FROM NORVA_FIS.EMPRESA\n"
                                              " WHERE CODIGO_EMPRESA = "
                                              "NORVA.PKG_NORVA.GET_EMPRESA\n"});
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(4, 3));
    EXPECT_EQ(logo.pixelColor(1, 2), QColor(200, 10, 30));
    EXPECT_EQ(logo.pixelColor(0, 0), QColor(Qt::white));
}

TEST_F(DatabaseUtilsTest, LogotipoEmpresaGivesANullImageWhenThereIsNothingToShow) {
    // Company 2's logo is bytes that no image reader accepts. The arrangements build on one
    // another: the DROP stays in force for the last case, and the fixture's copy is never restored
    // between cases.
    setLogo(2, Variant::fromBlob("not a picture"));
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"no current company", [] {}},
        {"company without logo", [&] { setCompany(1); }},
        {"company without row", [&] { setCompany(9); }},
        {"bytes that are no picture", [&] { setCompany(2); }},
        {"server error", [&] { run("DROP TABLE NORVA_FIS.EMPRESA"); }},
        {"no database of that name", [&] { database.setName("Outro"); }},
    };
    for (const auto& c : cases) {
        c.arrange();
        QImage logo;
        EXPECT_NO_THROW(logo = core::LogotipoEmpresa()) << c.name;
        EXPECT_TRUE(logo.isNull()) << c.name;
    }
}

TEST_F(DatabaseUtilsTest, SessionValuesComeFromTheServer) {
    EXPECT_EQ(core::UsuarioBanco(), "GATE");
    // With no company set, the server returns null, and the routine reads that as 0.
    EXPECT_EQ(core::EmpresaAtual(), 0) << "no company set yet: null reads as 0";
    setCompany(2);
    EXPECT_EQ(core::EmpresaAtual(), 2);

    // The server time must fall between two local reads. This relies on the embedded server's
    // SYSDATE using the same local clock; the 1e-9 only absorbs rounding.
    double before = localNow();
    double server = core::DataHoraServidor();
    double after = localNow();
    EXPECT_GE(server, before - 1e-9);
    EXPECT_LE(server, after + 1e-9);

    EXPECT_EQ(sentBy([] { core::UsuarioBanco(); }),
              std::vector<std::string>{"select user \"USER\" from dual\n"});
    EXPECT_EQ(sentBy([] { core::EmpresaAtual(); }),
              std::vector<std::string>{"select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual\n"});
    EXPECT_EQ(sentBy([] { core::DataHoraServidor(); }),
              std::vector<std::string>{"SELECT SYSDATE \"Data\" FROM DUAL\n"});
}

TEST_F(DatabaseUtilsTest, ValorConfiguracaoReadsTheConfigurationRow) {
    // With no configuration row the result is null, not an error.
    EXPECT_TRUE(core::ValorConfiguracao("codigo_pais_empresa").isNull()) << "no row";

    run("INSERT INTO NORVA.CONFIG_NORVA (ATIVA_LOG_AUDITORIA, CODIGO_PAIS_EMPRESA) "
        "VALUES (NULL, 5860)");
    Variant country;
    auto texts = sentBy([&] { country = core::ValorConfiguracao("codigo_pais_empresa"); });
    EXPECT_EQ(country, Variant(5860));
    EXPECT_EQ(texts,
              std::vector<std::string>{"SELECT codigo_pais_empresa FROM NORVA.CONFIG_NORVA\n"});
    EXPECT_TRUE(core::ValorConfiguracao("ATIVA_LOG_AUDITORIA").isNull()) << "null column";
    // A qualified column name is accepted and written into the statement as given.
    EXPECT_EQ(core::ValorConfiguracao("CONFIG_NORVA.Codigo_Pais_Empresa"), Variant(5860));

    try {
        core::ValorConfiguracao("NAO_EXISTE");
        FAIL() << "an unknown column was read";
    } catch (const db::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("ORA-00904"), std::string::npos) << e.what();
    }
}

// ------------------------------------------------------------------ BuscaValor

TEST_F(DatabaseUtilsTest, BuscaValorSendsTheConditionOnlyWhenGiven) {
    // The key is always bound as the string parameter "1" in its text form. So 2.0 binds "2" and a
    // null key binds "". The condition adds an "AND (...)" line only when it is non-empty.
    const std::string oneLine =
        "SELECT RAZAO_SOCIAL FROM NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1\n";
    struct Case {
        const char* name;
        const char* condition;
        Variant key;
        Variant result;
        std::string sql;
        Variant bound;
    } cases[] = {
        {"number key", "", Variant(2.0), Variant("Açougue Central"), oneLine, Variant("2")},
        {"text key against a number column", "", Variant("1"), Variant("Frigorífico Norte"),
         oneLine, Variant("1")},
        {"no row", "", Variant(9), Variant(), oneLine, Variant("9")},
        {"null key", "", Variant(), Variant(), oneLine, Variant("")},
        {"condition met", "RAZAO_SOCIAL LIKE 'A%'", Variant(2), Variant("Açougue Central"),
         oneLine + "AND (RAZAO_SOCIAL LIKE 'A%')\n", Variant("2")},
        {"condition not met", "RAZAO_SOCIAL LIKE 'F%'", Variant(2), Variant(),
         oneLine + "AND (RAZAO_SOCIAL LIKE 'F%')\n", Variant("2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Variant found;
        auto texts = sentBy([&] {
            found = core::BuscaValor("NORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA",
                                     c.condition, c.key);
        });
        EXPECT_EQ(found, c.result);
        EXPECT_EQ(texts, std::vector<std::string>{c.sql});
        ASSERT_EQ(sent.at(0).params.size(), 1u);
        EXPECT_EQ(sent[0].params[0].name, "1");
        EXPECT_EQ(sent[0].params[0].type, db::FieldType::String);
        EXPECT_EQ(sent[0].params[0].value, c.bound) << "the key's text form";
    }
}

// Server errors reach the caller. The text "X1" compared with a number column gives ORA-01722.
TEST_F(DatabaseUtilsTest, BuscaValorLetsServerErrorsThrough) {
    try {
        core::BuscaValor("NORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", Variant("X1"));
        FAIL() << "a text that is no number matched a number column";
    } catch (const db::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("ORA-01722"), std::string::npos) << e.what();
    }
}

// ------------------------------------------------------------------ identifiers

TEST_F(DatabaseUtilsTest, NamesThatAreNoIdentifiersAreRefusedBeforeAnyQuery) {
    // Each name is checked before any statement is built. Tables may have at most two dotted parts
    // and sequences at most three. The refused name is quoted after trimming, as the
    // ProximoSequencial case shows.
    const std::string bad = "EMPRESA WHERE 1=1 --";
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string refused;
    } cases[] = {
        {"BuscaValor table",
         [&] { core::BuscaValor(bad, "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", Variant(1)); }, bad},
        {"BuscaValor field",
         [&] { core::BuscaValor("NORVA_FIS.EMPRESA", "(SELECT 1 FROM DUAL)", "X", "", 1); },
         "(SELECT 1 FROM DUAL)"},
        {"BuscaValor key field",
         [&] { core::BuscaValor("NORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "1=1 OR X", "", 1); },
         "1=1 OR X"},
        {"BuscaValor three-part table",
         [&] { core::BuscaValor("A.B.C", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", 1); }, "A.B.C"},
        {"ValorConfiguracao", [] { core::ValorConfiguracao("1 X FROM DUAL UNION SELECT 2"); },
         "1 X FROM DUAL UNION SELECT 2"},
        {"ValorConfiguracao empty", [] { core::ValorConfiguracao(""); }, ""},
        {"ProximoSequencial", [] { core::ProximoSequencial(" SQ; DROP TABLE X "); },
         "SQ; DROP TABLE X"},
        {"ProximoSequencial four parts", [] { core::ProximoSequencial("A.B.C.D"); }, "A.B.C.D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        try {
            c.call();
            ADD_FAILURE() << "accepted";
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), "Identificador inválido: " + c.refused);
        }
        EXPECT_TRUE(sent.empty());
    }
}

// ------------------------------------------------------------------ ProximoSequencial

TEST_F(DatabaseUtilsTest, ProximoSequencialDrawsFromTheTrimmedName) {
    // Surrounding blanks, tab and line breaks are trimmed before the name is used. The fresh
    // sequence yields 1 and then 2.
    std::vector<double> drawn;
    auto texts = sentBy([&] {
        drawn.push_back(core::ProximoSequencial("  Norva_Pec.SQ_Visitante\t\r\n"));
        drawn.push_back(core::ProximoSequencial("Norva_Pec.SQ_Visitante"));
    });
    EXPECT_EQ(drawn, (std::vector<double>{1, 2}));
    EXPECT_EQ(texts.at(0), "SELECT Norva_Pec.SQ_Visitante.NEXTVAL SEQUENCIAL FROM DUAL\n");
}

// Both a server error and a missing database are turned into the same message, which quotes the
// trimmed name.
TEST_F(DatabaseUtilsTest, ProximoSequencialTurnsEveryFailureIntoItsMessage) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"unknown sequence", [] {}},
        {"no database of that name", [&] { database.setName("Outro"); }},
    };
    for (const auto& c : cases) {
        c.arrange();
        try {
            core::ProximoSequencial(" Norva_Pec.SQ_Nada ");
            ADD_FAILURE() << c.name;
        } catch (const db::DatabaseError& e) {
            EXPECT_STREQ(e.what(), "Sequence Norva_Pec.SQ_Nada não existe!") << c.name;
        }
    }
}

// ------------------------------------------------------------------ RegistroAlterado

TEST_F(DatabaseUtilsTest, RegistroAlteradoSeesUnsavedChangesOfTheCurrentRecord) {
    // A null pointer, a closed query and a query without rows all count as unchanged.
    EXPECT_FALSE(core::RegistroAlterado(nullptr));

    db::Query q("Data_Base");
    q.sql().add("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO FROM NORVA_FIS.EMPRESA "
                "WHERE CODIGO_EMPRESA <= :ATE ORDER BY CODIGO_EMPRESA");
    EXPECT_FALSE(core::RegistroAlterado(&q)) << "closed";
    q.paramByName("ATE").setAsInteger(0);
    q.open();
    EXPECT_FALSE(core::RegistroAlterado(&q)) << "no rows";
    q.close();
    q.paramByName("ATE").setAsInteger(9);

    // The expectations: values set back to what they were count as unchanged. A blob marked
    // modified counts as changed even in browse mode, and an empty appended record counts as
    // unchanged.
    struct Case {
        const char* name;
        std::function<void()> act;
        bool changed;
    } cases[] = {
        {"browse", [] {}, false},
        {"browse, blob marked modified", [&] { q.fieldByName("LOGOTIPO").setModified(true); },
         true},
        {"edit, nothing typed", [&] { q.edit(); }, false},
        {"edit, a text changed",
         [&] {
             q.edit();
             q.fieldByName("RAZAO_SOCIAL").setAsString("Outra");
         },
         true},
        {"edit, a value set to what it was",
         [&] {
             q.edit();
             q.fieldByName("RAZAO_SOCIAL").setAsString("Outra");
             q.fieldByName("RAZAO_SOCIAL").setAsString("Frigorífico Norte");
         },
         false},
        {"edit, a number changed",
         [&] {
             q.edit();
             q.fieldByName("CODIGO_EMPRESA").setAsFloat(3);
         },
         true},
        {"edit, a blob assigned",
         [&] {
             q.edit();
             q.fieldByName("LOGOTIPO").setValue(Variant::fromBlob("x"));
         },
         true},
        {"insert, nothing typed", [&] { q.append(); }, false},
        {"insert, one value",
         [&] {
             q.append();
             q.fieldByName("RAZAO_SOCIAL").setAsString("Nova");
         },
         true},
    };
    for (const auto& c : cases) {
        // Reopening discards the previous case's edit and starts each case on company 1,
        // "Frigorífico Norte".
        q.close();
        q.open();
        c.act();
        EXPECT_EQ(core::RegistroAlterado(&q), c.changed) << c.name;
    }
}

// ------------------------------------------------------------------ LeParametrosSessao

TEST_F(DatabaseUtilsTest, LeParametrosSessaoTakesTheHostsRowsInOrderAndDeletesThem) {
    // Only names starting with "*BDE*" match; the LIKE is case-sensitive, so the lower-case row
    // stays. Rows come in N_VALUE order, every "*BDE*" is removed from the name, and a null value
    // gives an empty text.
    const std::string readSql =
        "select * from norva.norva_session where name like '*BDE*%' order by n_value\n";
    const std::string deleteSql = "delete norva.norva_session where name like '*BDE*%'\n";
    for (const char* row : {
             "'*BDE*SERVER NAME', 'norva.db', 2",
             "'*BDE*USER NAME', 'GATE', 1",
             "'*BDE*LANGDRIVER', NULL, 3",
             "'*BDE*A*BDE*B', 'v', 4",
             "'X*BDE*OUTRO', 'fica', 0",
             "'*bde*minusculo', 'fica', 5",
         })
        run(std::string("INSERT INTO NORVA.NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (") + row +
            ")");

    std::string params;
    auto texts = sentBy([&] { params = core::LeParametrosSessao(); });
    EXPECT_EQ(params, "USER NAME=GATE\nSERVER NAME=norva.db\nLANGDRIVER=\nAB=v\n");
    EXPECT_EQ(texts, (std::vector<std::string>{readSql, deleteSql}));
    EXPECT_EQ(count("NORVA.NORVA_SESSION"), 2) << "rows of other names stay";

    texts = sentBy([&] { params = core::LeParametrosSessao(); });
    EXPECT_EQ(params, "");
    // Even with nothing to read, the delete is still sent.
    EXPECT_EQ(texts, (std::vector<std::string>{readSql, deleteSql})) << "the delete still runs";
}

// ------------------------------------------------------------------ text routines

TEST(SubstituiTexto, ReplacesEveryOccurrenceWithoutRescanning) {
    // Matches are replaced left to right without overlap, and inserted text is not searched again.
    // So "aaaa" with "aa"→"a" gives "aa", and "aaa" with "aa"→"b" gives "ba". An empty search text
    // leaves the text unchanged.
    struct Case {
        const char* text;
        const char* oldText;
        const char* newText;
        const char* result;
    } cases[] = {
        {"aXbXc", "X", "XX", "aXXbXXc"},
        {"aXbXc", "", "Y", "aXbXc"},
        {"aaaa", "aa", "a", "aa"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "z", "y", "abc"},
        {"", "a", "b", ""},
        {"xXx", "x", "y", "yXy"},
        {"a-b-c", "-", "", "abc"},
        {"(Inclusão)", "ã", "a", "(Inclusao)"},
        {"/* FILTRO */", "/* FILTRO */", "AND hora_saida IS NULL ", "AND hora_saida IS NULL "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::SubstituiTexto(c.text, c.oldText, c.newText), c.result)
            << c.text << " / " << c.oldText << " -> " << c.newText;
}

TEST_F(DatabaseUtilsTest, SubstituiSQLSwapsThePlaceholderAndKeepsParameterValues) {
    db::Query q("Data_Base");
    q.sql().assign({
        "SELECT ID_VISITANTE FROM NORVA_PEC.VISITANTE",
        " WHERE DATA BETWEEN :DATA_INICIAL AND :DATA_FINAL + 0.99999",
        "   /* FILTRO */",
        " ORDER BY ID_VISITANTE",
    });
    // DATA_FINAL + 0.99999 stretches the range to almost the end of the day, so both visits of
    // 03/06/2024 match.
    const double day = db::FormatSettings::encodeDate(2024, 6, 3);
    q.paramByName("DATA_INICIAL").setAsDateTime(day);
    q.paramByName("DATA_FINAL").setAsDateTime(day);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);

    const std::vector<std::string> before = q.sql().lines();
    // The swap closes the query and rewrites only the line holding the placeholder. The parameter
    // values set before survive.
    core::SubstituiSQL(q, "/* FILTRO */", "AND hora_saida IS NULL ");
    EXPECT_FALSE(q.active());
    std::vector<std::string> expected = before;
    expected[2] = "   AND hora_saida IS NULL ";
    EXPECT_EQ(q.sql().lines(), expected);
    EXPECT_EQ(q.paramByName("DATA_INICIAL").asDateTime(), day);
    EXPECT_EQ(q.paramByName("DATA_FINAL").asDateTime(), day);
    q.open();
    EXPECT_EQ(q.recordCount(), 1) << "only the pending visit";

    // A second swap finds no placeholder and changes nothing. Swapping back restores the original
    // lines exactly.
    core::SubstituiSQL(q, "/* FILTRO */", "AND hora_saida IS NULL ");
    EXPECT_EQ(q.sql().lines(), expected) << "nothing left to swap";
    core::SubstituiSQL(q, "AND hora_saida IS NULL ", "/* FILTRO */");
    EXPECT_EQ(q.sql().lines(), before);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
}

TEST(IIf, ChoosesByTheConditionConvertedToBoolean) {
    // The condition is converted to a boolean: numbers by zero or non-zero, and strings
    // "True"/"false" in any case.
    struct Case {
        Variant condition;
        bool pickFirst;
    } cases[] = {
        {Variant::fromBool(true), true},
        {Variant::fromBool(false), false},
        {Variant(1), true},
        {Variant(0.0), false},
        {Variant("True"), true},
        {Variant("false"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::IIf(c.condition, Variant("sim"), Variant(2.5)),
                  c.pickFirst ? Variant("sim") : Variant(2.5))
            << c.condition.toString();
    // The chosen value is returned as given, null included.
    EXPECT_TRUE(core::IIf(Variant::fromBool(true), Variant(), Variant(1)).isNull());

    // Null, a word that is no boolean and a date-time all raise ConversionError instead of picking
    // a branch.
    for (const Variant& bad : {Variant(), Variant("talvez"), Variant::fromDateTime(45000)})
        EXPECT_THROW(core::IIf(bad, Variant(1), Variant(2)), db::ConversionError)
            << static_cast<int>(bad.kind());
}

} // namespace
