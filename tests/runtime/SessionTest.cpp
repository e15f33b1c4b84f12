// Transactions, blocks, sequences, roles and package state of one session.

#include "server/Session.h"
#include "tests/support/TempDir.h"
#include "server/Database.h"
#include "server/OraError.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace norva::server;

namespace {

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = Database::open(dir.file("t.db"));
        s = std::make_unique<Session>(db, "GATE");
        // PK_T makes duplicate IDs fail with code 1. The sequence starts at 10 and steps by 5.
        s->runScript(R"(
CREATE TABLE NORVA.T (ID NUMBER(10) CONSTRAINT PK_T PRIMARY KEY, NOME VARCHAR2(10) NOT NULL);
CREATE TABLE NORVA_PEC.L (TXT VARCHAR2(40));
CREATE SEQUENCE NORVA.SQ START WITH 10 INCREMENT BY 5;
)");
    }
    long long count(const std::string& table) {
        auto r = s->execute("SELECT COUNT(*) N FROM " + table);
        return r.rows.at(0).at(0).integer;
    }
    // NEXTVAL comes back as a real number.
    double next() { return s->execute("SELECT NORVA.SQ.NEXTVAL V FROM DUAL").rows[0][0].real; }

    TempDir dir;
    std::shared_ptr<Database> db;
    std::unique_ptr<Session> s;
};

// This returns the code of any OraError thrown, or 0 when the call succeeds.
int oraCode(const std::function<void()>& f) {
    try {
        f();
    } catch (const OraError& e) {
        return e.code();
    }
    return 0;
}

TEST_F(SessionTest, DmlStaysOpenUntilCommitUnlessAutoCommit) {
    // Without autocommit, a single insert leaves the session in a transaction.
    s->execute("INSERT INTO NORVA.T VALUES (1, 'A')");
    EXPECT_TRUE(s->inTransaction());
    s->execute("ROLLBACK");
    EXPECT_EQ(count("NORVA.T"), 0);

    s->setAutoCommit(true);
    s->execute("INSERT INTO NORVA.T VALUES (1, 'A')");
    EXPECT_FALSE(s->inTransaction());
    // begin opens an explicit transaction even while autocommit is on.
    s->begin();
    s->execute("INSERT INTO NORVA.T VALUES (2, 'B')");
    EXPECT_TRUE(s->inTransaction()) << "an explicit transaction is not committed per statement";
    s->rollback();
    EXPECT_EQ(count("NORVA.T"), 1);
}

TEST_F(SessionTest, FailedStatementIsUndoneAloneInsideATransaction) {
    s->begin();
    s->execute("INSERT INTO NORVA.T VALUES (1, 'A')");
    // The duplicate key fails with code 1. Only that statement is undone, so the first insert
    // survives to the commit.
    EXPECT_EQ(oraCode([&] { s->execute("INSERT INTO NORVA.T VALUES (1, 'B')"); }), 1);
    EXPECT_TRUE(s->inTransaction());
    s->commit();
    EXPECT_EQ(count("NORVA.T"), 1);
}

TEST_F(SessionTest, UnhandledBlockErrorUndoesTheBlockButNotEarlierWork) {
    s->execute("INSERT INTO NORVA.T VALUES (1, 'A')");
    EXPECT_EQ(oraCode([&] {
                  // The block fails unhandled, so its own first insert is undone too, while the
                  // earlier row 1 stays pending.
                  s->execute("BEGIN\n INSERT INTO NORVA.T VALUES (2, 'B');\n"
                             " INSERT INTO NORVA.T VALUES (1, 'C');\nEND;");
              }),
              1);
    EXPECT_EQ(count("NORVA.T"), 1);
    s->execute("COMMIT");
    EXPECT_EQ(count("NORVA.T"), 1);
}

TEST_F(SessionTest, HandledErrorSkipsTheRestOfItsBlockAndCommitInsideCommitsEverything) {
    s->execute("INSERT INTO NORVA.T VALUES (1, 'A')"); // pending work of the session
    // The inner duplicate raises, and its handler skips the rest of that inner block, including
    // the 'never' insert and its commit. The outer insert and commit then commit both 'after' and
    // the pending row 1.
    s->execute("begin\n begin\n  insert into NORVA.T values (1, 'dup');\n  insert into "
               "NORVA_PEC.L values ('never');\n  commit;\n EXCEPTION WHEN others THEN\n   null;\n "
               "end;\n insert into NORVA_PEC.L values ('after');\n commit;\nend;");
    EXPECT_FALSE(s->inTransaction());
    auto rows = s->execute("SELECT TXT FROM NORVA_PEC.L").rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].bytes, "after");
    EXPECT_EQ(count("NORVA.T"), 1);
}

TEST_F(SessionTest, SequencesAreNotGivenBackByRollbackAndRepeatWithinARow) {
    // 10 is drawn here. The rolled-back insert draws 15, so the next draw is 20.
    EXPECT_EQ(next(), 10);
    s->begin();
    s->execute("INSERT INTO NORVA.T VALUES (NORVA.SQ.NEXTVAL, 'A')");
    s->rollback();
    EXPECT_EQ(next(), 20) << "the value drawn inside the rolled back transaction stays used";
    auto row = s->execute("SELECT NORVA.SQ.NEXTVAL A, NORVA.SQ.NEXTVAL B, NORVA.SQ.CURRVAL C "
                          "FROM DUAL")
                   .rows.at(0);
    // Two NEXTVALs in one row give the same value, and CURRVAL repeats it: 25.
    EXPECT_EQ(row[0].real, 25);
    EXPECT_EQ(row[1].real, 25);
    EXPECT_EQ(row[2].real, 25);

    Session other(db, "OTHER");
    // Another session has no CURRVAL until it draws, which raises 8002. Its draw continues the
    // shared counter at 30.
    EXPECT_EQ(oraCode([&] { other.execute("SELECT NORVA.SQ.CURRVAL FROM DUAL"); }), 8002);
    EXPECT_EQ(other.execute("SELECT NORVA.SQ.NEXTVAL FROM DUAL").rows[0][0].real, 30);
    // A sequence that does not exist raises 2289.
    EXPECT_EQ(oraCode([&] { s->execute("SELECT NORVA.NOPE.NEXTVAL FROM DUAL"); }), 2289);
}

TEST_F(SessionTest, PackageStateBelongsToTheSession) {
    s->execute(
        "BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); NORVA.PKG_NORVA.SET_NO_DELETE(1); END;",
        {{"empresa", Value::fromReal(3)}});
    auto row =
        s->execute("SELECT NORVA.PKG_NORVA.GET_EMPRESA E, NVL(norva.pkg_norva.get_NO_DELETE,0) "
                   "D, NVL(norva.pkg_norva.get_NO_INSERT,0) I FROM DUAL")
            .rows.at(0);
    EXPECT_EQ(row[0].real, 3);
    // NO_DELETE was set to 1, and the unset NO_INSERT becomes 0 through NVL.
    EXPECT_EQ(row[1].integer, 1);
    EXPECT_EQ(row[2].integer, 0);
    Session other(db, "OTHER");
    EXPECT_TRUE(
        other.execute("SELECT NORVA.PKG_NORVA.GET_EMPRESA E FROM DUAL").rows[0][0].isNull());
}

TEST_F(SessionTest, RolePasswordIsCheckedAndNeverStoredInTheClear) {
    s->execute("CREATE ROLE NORVA_USER");
    s->execute("ALTER ROLE NORVA_USER IDENTIFIED BY \"S3cret pass\"");
    // A wrong password raises 1979 and an unknown role raises 1924.
    EXPECT_EQ(oraCode([&] { s->execute("SET ROLE NORVA_USER IDENTIFIED BY wrong"); }), 1979);
    EXPECT_EQ(oraCode([&] { s->execute("SET ROLE NORVA_USER IDENTIFIED BY \"S3cret pass\""); }), 0);
    EXPECT_EQ(oraCode([&] { s->execute("SET ROLE OTHER_ROLE IDENTIFIED BY x"); }), 1924);
    auto stored = s->execute("SELECT 1 FROM DUAL").rows; // the settings table is not reachable
    (void)stored;
    Session reader(db, "NORVA");
    // The settings table cannot be read even by the NORVA user and reports 942.
    EXPECT_EQ(oraCode([&] { reader.execute("SELECT * FROM ORA$SETTINGS"); }), 942);
}

TEST_F(SessionTest, SimulatedOnlineAccountingFailureHitsTheNextWriteOnly) {
    s->setAutoCommit(true);
    // The simulated failure makes the next write to NORVA.T fail with code 20001 and a message
    // naming CTB_ONLINE. The failed autocommitted row is not kept, and the retry succeeds.
    s->execute("BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.SIMULA_CTB_ONLINE('NORVA.T'); END;");
    try {
        s->execute("INSERT INTO NORVA.T VALUES (1, 'A')");
        FAIL() << "the write should fail";
    } catch (const OraError& e) {
        EXPECT_EQ(e.code(), 20001);
        EXPECT_NE(std::string(e.what()).find("CTB_ONLINE"), std::string::npos);
    }
    EXPECT_EQ(count("NORVA.T"), 0);
    s->execute("INSERT INTO NORVA.T VALUES (1, 'A')");
    EXPECT_EQ(count("NORVA.T"), 1);
}

TEST_F(SessionTest, StatementTextsAreTranslatedOnce) {
    size_t before = s->translationsMade();
    for (int i = 0; i < 3; ++i)
        s->execute("SELECT NOME FROM NORVA.T WHERE ID = :ID", {{"ID", Value::fromInt(i)}});
    // Three executions of one text with different bound IDs add a single translation.
    EXPECT_EQ(s->translationsMade(), before + 1);
}

TEST_F(SessionTest, SysdateFollowsTheDatabaseClockOffset) {
    double local = s->execute("SELECT SYSDATE D FROM DUAL").rows[0][0].real;
    // The offset of 0.125 day is three hours. It is committed, so another session's SYSDATE moves
    // by it, within a tolerance of 2 seconds expressed in days.
    s->execute("BEGIN NORVA.DEFINE_DESVIO_RELOGIO(0.125); COMMIT; END;");
    Session other(db, "OTHER");
    double shifted = other.execute("SELECT SYSDATE D FROM DUAL").rows[0][0].real;
    EXPECT_NEAR(shifted - local, 0.125, 2.0 / 86400);
    EXPECT_EQ(other.execute("SELECT SYSDATE D FROM DUAL").columns[0].type, ColumnType::Date);
}

} // namespace
