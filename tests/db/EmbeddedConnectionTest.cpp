// The embedded server behind the Connection interface: value conversions, error texts,
// autocommit and transactions, and adopting the host's connection by handle.

#include "db/EmbeddedConnection.h"
#include "tests/support/TempDir.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/FormatSettings.h"
#include "db/Query.h"
#include "server/Database.h"
#include "server/Session.h"

#include <gtest/gtest.h>

using namespace norva::db;

namespace {

// Each test gets one embedded connection named GATE on a database file in its own temp dir, with
// table NORVA.T created through it. The name given to the constructor is what SELECT USER reports
// in later tests.
class EmbeddedConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        gate = std::make_unique<EmbeddedConnection>(dir.file("norva.db"), "GATE");
        gate->execute("CREATE TABLE NORVA.T (ID NUMBER(10) CONSTRAINT PK_T PRIMARY KEY, "
                      "NOME VARCHAR2(20), QUANDO DATE, FOTO BLOB)",
                      {});
    }
    // The count is run on whichever connection is passed in, so it shows only what that session
    // can see.
    long long count(Connection& c) {
        return c.execute("SELECT COUNT(*) N FROM NORVA.T", {}).rows.at(0).at(0).toInt();
    }

    TempDir dir;
    std::unique_ptr<EmbeddedConnection> gate;
};

TEST_F(EmbeddedConnectionTest, ValuesTravelBothWays) {
    // The DateTime value is the encoded date plus the encoded time of day.
    double when = FormatSettings::encodeDate(2024, 5, 6) + FormatSettings::encodeTime(7, 8, 9);
    auto r =
        gate->execute("INSERT INTO NORVA.T VALUES (:ID, :NOME, :QUANDO, :FOTO)",
                      {{"id", Variant(7), FieldType::Integer},
                       {"NOME", Variant("Açougue"), FieldType::String},
                       {"QUANDO", Variant::fromDateTime(when), FieldType::DateTime},
                       {"FOTO", Variant::fromBlob(std::string("\0\1\2", 3)), FieldType::Blob}});
    EXPECT_FALSE(r.isQuery);
    EXPECT_EQ(r.rowsAffected, 1);
    gate->execute(
        "INSERT INTO NORVA.T (ID, NOME) VALUES (:ID, :NOME)",
        {{"ID", Variant(8.0), FieldType::Float}, {"NOME", Variant(""), FieldType::String}});

    r = gate->execute("SELECT ID, NOME, QUANDO, FOTO, ID * 2 DOBRO FROM NORVA.T ORDER BY ID", {});
    ASSERT_TRUE(r.isQuery);
    ASSERT_EQ(r.columns.size(), 5u);
    EXPECT_EQ(r.columns[0].type, FieldType::Float) << "NUMBER columns are floating point";
    EXPECT_EQ(r.columns[1].type, FieldType::String);
    EXPECT_EQ(r.columns[1].name, "NOME");
    EXPECT_EQ(r.columns[2].type, FieldType::DateTime);
    EXPECT_EQ(r.columns[3].type, FieldType::Blob);
    // The computed column ID * 2 is also reported as Float, with no table column behind it.
    EXPECT_EQ(r.columns[4].type, FieldType::Float);
    ASSERT_EQ(r.rows.size(), 2u);
    // The Integer 7 that was bound comes back as the Float 7.0.
    EXPECT_EQ(r.rows[0][0].kind(), Variant::Kind::Float);
    EXPECT_EQ(r.rows[0][0], Variant(7.0));
    EXPECT_EQ(r.rows[0][1], Variant("Açougue"));
    EXPECT_EQ(r.rows[0][2], Variant::fromDateTime(when));
    // The embedded zero bytes come back unchanged.
    EXPECT_EQ(r.rows[0][3], Variant::fromBlob(std::string("\0\1\2", 3)));
    EXPECT_EQ(r.rows[0][4], Variant(14.0));
    EXPECT_TRUE(r.rows[1][1].isNull()) << "empty text is stored as null";
}

TEST_F(EmbeddedConnectionTest, ServerErrorsKeepTheirOraText) {
    gate->execute("INSERT INTO NORVA.T (ID) VALUES (1)", {});
    struct Case {
        const char* sql;
        const char* prefix;
    } cases[] = {
        {"INSERT INTO NORVA.T (ID) VALUES (1)", "ORA-00001"},
        {"SELECT NOPE FROM NORVA.T", "ORA-00904"},
        {"SELECT * FROM NORVA.NOTHING", "ORA-00942"},
    };
    for (const auto& c : cases) {
        try {
            gate->execute(c.sql, {});
            ADD_FAILURE() << c.sql;
        } catch (const DatabaseError& e) {
            // rfind with position 0 checks that the message starts with the error code rather than
            // just containing it.
            EXPECT_EQ(std::string(e.what()).rfind(c.prefix, 0), 0u) << e.what();
        }
    }
}

TEST_F(EmbeddedConnectionTest, AutocommitAndTransactions) {
    // A second session on the same file sees only committed rows, which is how these checks tell a
    // commit from a pending change.
    EmbeddedConnection other(dir.file("norva.db"), "OTHER");
    gate->execute("INSERT INTO NORVA.T (ID) VALUES (1)", {});
    EXPECT_FALSE(gate->inTransaction());
    EXPECT_EQ(count(other), 1) << "a statement outside a transaction commits by itself";

    gate->startTransaction();
    gate->execute("INSERT INTO NORVA.T (ID) VALUES (2)", {});
    EXPECT_TRUE(gate->inTransaction());
    // The uncommitted row 2 is invisible to the other session, and the rollback removes it,
    // leaving a count of 1 even in GATE.
    EXPECT_EQ(count(other), 1);
    gate->rollback();
    EXPECT_EQ(count(*gate), 1);

    gate->startTransaction();
    gate->execute("BEGIN INSERT INTO NORVA.T (ID) VALUES (3); COMMIT; END;", {});
    EXPECT_FALSE(gate->inTransaction()) << "a COMMIT inside a block ends the transaction";
    // The other session now sees rows 1 and 3, so the block's COMMIT took effect.
    EXPECT_EQ(count(other), 2);
}

TEST_F(EmbeddedConnectionTest, OnlyLiveSessionHandlesAreAccepted) {
    EXPECT_NE(EmbeddedConnection::adopt(gate->handle()), nullptr);
    int notASession = 0;
    void* stale = nullptr;
    {
        EmbeddedConnection gone(dir.file("norva.db"), "X");
        // The handle is kept after gone is destroyed at the end of the block, which makes it a
        // handle of a session that no longer exists.
        stale = gone.handle();
    }
    // A pointer to an int, the stale handle and null are each refused with the same message.
    for (void* h : {static_cast<void*>(&notASession), stale, static_cast<void*>(nullptr)}) {
        try {
            EmbeddedConnection::adopt(h);
            ADD_FAILURE();
        } catch (const DatabaseError& e) {
            EXPECT_STREQ(e.what(), "invalid database handle");
        }
    }
    Database db{"Handle_Db"};
    // Database::setHandle refuses a non-session pointer the same way and stays disconnected.
    EXPECT_THROW(db.setHandle(&notASession), DatabaseError);
    EXPECT_FALSE(db.connected());
}

TEST_F(EmbeddedConnectionTest, AdoptedHandleIsUsedButNeverClosed) {
    // The host's own session, wrapped and handed over as an opaque handle.
    auto hostSession = std::make_unique<norva::server::Session>(
        norva::server::Database::open(dir.file("norva.db")), "HOST");
    hostSession->setAutoCommit(true);
    void* handle = hostSession->handle();
    {
        Database db{"Data_Base"};
        int afterConnect = 0;
        db.afterConnect = [&](Database&) { ++afterConnect; };
        // setHandle adopts the host's session as it is: afterConnect is not run and handle()
        // returns the same pointer.
        db.setHandle(handle);
        EXPECT_TRUE(db.adopted());
        EXPECT_EQ(db.handle(), handle);

        Query q{"Data_Base"};
        q.sql().add("SELECT USER U FROM DUAL");
        q.open();
        // Queries run on the adopted session, so USER is the host's user, HOST.
        EXPECT_EQ(q.fieldByName("U").asString(), "HOST");
        EXPECT_EQ(afterConnect, 0) << "an adopted connection is not set up again";

        // Clearing the handle closes the open query and disconnects the database without closing
        // the host's session.
        db.setHandle(nullptr);
        EXPECT_FALSE(q.active());
        EXPECT_FALSE(db.connected());
        // The handle is set again so that the database is destroyed while still holding it, which
        // the checks after the block cover.
        db.setHandle(handle);
    } // destroying the database leaves the host's session alone
    // fromHandle still maps the handle to the same session object.
    EXPECT_EQ(norva::server::Session::fromHandle(handle), hostSession.get());
    EXPECT_EQ(hostSession->execute("SELECT 1 X FROM DUAL").rows.size(), 1u)
        << "a borrowed session is never deleted";
}

TEST_F(EmbeddedConnectionTest, OwnConnectionFromTheParameterList) {
    Database db{"Own_Db"};
    // The parameter list names the database file and the user. The query's lower-case "own_db"
    // finds this database anyway, and opening the query connects it.
    db.params().setText("SERVER NAME=" + dir.file("norva.db") + "\nUSER NAME=PORTARIA\n");
    Query q{"own_db"};
    q.sql().add("SELECT USER U FROM DUAL");
    q.open();
    EXPECT_EQ(q.fieldByName("U").asString(), "PORTARIA");
    EXPECT_FALSE(db.adopted());
    EXPECT_NE(db.handle(), nullptr);

    Database empty{"Empty_Db"};
    // With no parameters at all, open throws instead of connecting.
    EXPECT_THROW(empty.open(), DatabaseError);
}

} // namespace
