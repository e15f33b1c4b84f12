// Opening, fields, navigation, editing, events and data sources of a query, and how a
// database finds and opens its connection; over a plain SQLite test connection.

#include "db/Query.h"
#include "SqliteTestConnection.h"
#include "db/ConversionError.h"
#include "db/DataSource.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/FormatSettings.h"
#include "db/SilentAbort.h"

#include <gtest/gtest.h>

using namespace norva::db;

namespace {

// The factory builds a new SQLite connection holding three rows and counts each call in opened. It
// keeps a raw pointer to the connection so tests can read what was sent.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.setConnectionFactory([this](const Database&) {
            auto c = std::make_unique<SqliteTestConnection>();
            c->execute("CREATE TABLE T (ID REAL PRIMARY KEY, NOME TEXT, QUANDO DATE, FOTO BLOB)",
                       {});
            c->execute("INSERT INTO T (ID, NOME, QUANDO) VALUES (1, 'A', 45000.5), (2, 'B', "
                       "45001), (3, 'C', NULL)",
                       {});
            // This counter lets tests check that a database builds its connection only once.
            ++opened;
            connection = c.get();
            return c;
        });
        q.sql().add("SELECT ID, NOME, QUANDO, FOTO FROM T ORDER BY ID");
    }

    std::vector<std::string> column(const std::string& name) {
        std::vector<std::string> out;
        // The loop leaves the cursor on the last record with eof set, because next at the last
        // record does not move.
        for (q.first(); !q.eof(); q.next())
            out.push_back(q.fieldByName(name).asString());
        return out;
    }

    int opened = 0;
    SqliteTestConnection* connection = nullptr;
    Database db{"Data_Base"};
    Query q{"data_base"}; // the name is matched without regard to case
};

TEST_F(QueryTest, OpenFieldsAndNavigation) {
    q.open();
    ASSERT_TRUE(q.active());
    EXPECT_EQ(q.state(), DataSetState::Browse);
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldCount(), 4);
    EXPECT_EQ(q.field(1).name(), "NOME");
    // Field lookup ignores case. The DATE column is typed DateTime and the REAL column Float.
    EXPECT_EQ(q.fieldByName("quando").type(), FieldType::DateTime);
    EXPECT_EQ(q.fieldByName("ID").type(), FieldType::Float);
    try {
        q.fieldByName("NOPE");
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'NOPE' not found");
    }

    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.recNo(), 1);
    // prior on the first record stays on record 1 and keeps bof set.
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recNo(), 1);
    q.next();
    EXPECT_FALSE(q.bof());
    EXPECT_EQ(q.fieldByName("NOME").asString(), "B");
    q.last();
    // last sets eof while staying on record 3, and next from there does not move past it.
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recNo(), 3);
    q.next();
    EXPECT_EQ(q.recNo(), 3);
    // setRecNo clears eof and makes record 1 current.
    q.setRecNo(1);
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 1);
    EXPECT_EQ(column("NOME"), (std::vector<std::string>{"A", "B", "C"}));

    q.close();
    EXPECT_EQ(q.state(), DataSetState::Inactive);
    // Closing drops the field list, so fieldCount is 0 until the query is opened again.
    EXPECT_EQ(q.fieldCount(), 0);

    q.sql().set(0, "SELECT * FROM T WHERE ID > 99");
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.bof());
    EXPECT_TRUE(q.eof());
    // An empty result sets both bof and eof and gives recNo 0. The fields still exist and read as
    // null.
    EXPECT_EQ(q.recNo(), 0);
    EXPECT_TRUE(q.fieldByName("NOME").isNull());
}

TEST_F(QueryTest, FieldValuesAndTheirText) {
    q.open();
    Field& quando = q.fieldByName("QUANDO");
    // The stored 45000.5 reads as noon on 15/03/2023: the whole part is the day and the fraction
    // is the time. With no display format set, the text is DD/MM/YYYY HH:NN:SS.
    EXPECT_EQ(quando.asString(), "15/03/2023 12:00:00");
    EXPECT_EQ(quando.displayText(), "15/03/2023 12:00:00");
    quando.setDisplayFormat("HH:NN");
    EXPECT_EQ(quando.displayText(), "12:00");
    quando.setDisplayFormat("DD/MM/YYYY HH:NN");
    EXPECT_EQ(quando.displayText(), "15/03/2023 12:00");
    // Record 3 holds a null QUANDO, and the same field object now shows that record's value.
    q.last();
    EXPECT_EQ(quando.displayText(), "") << "null shows nothing";
    EXPECT_EQ(quando.asDateTime(), 0) << "typed getters give 0 for null";

    try {
        // Setters throw while the query is only browsing.
        q.fieldByName("NOME").setAsString("X");
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_STREQ(e.what(), "Dataset not in edit or insert mode");
    }

    q.edit();
    q.fieldByName("NOME").setAsString("");
    EXPECT_TRUE(q.fieldByName("NOME").isNull()) << "empty text on a text field is null";
    // Text is converted to the field's Float type.
    q.fieldByName("ID").setAsString("7.5");
    EXPECT_EQ(q.fieldByName("ID").value(), Variant(7.5));
    // The date text is read day first, and the seconds may be left out.
    quando.setAsString("01/02/2024 08:30");
    EXPECT_EQ(quando.displayText(), "01/02/2024 08:30");
    q.fieldByName("ID").setValue(Variant(9)); // converted to the field's type
    EXPECT_EQ(q.fieldByName("ID").value().kind(), Variant::Kind::Float);
    // "nine" cannot become a number, so it throws ConversionError and leaves the 9 in place.
    EXPECT_THROW(q.fieldByName("ID").setAsString("nine"), ConversionError);
    EXPECT_EQ(q.fieldByName("ID").asFloat(), 9) << "a failed conversion changes nothing";
    // The current record is C, so oldValue keeps the C read before the edit.
    EXPECT_EQ(q.fieldByName("NOME").oldValue(), Variant("C"));
}

TEST_F(QueryTest, EditPostCancelAndInsertPositions) {
    std::vector<std::string> events;
    // afterInsert runs for both insert and append, while the query is already in Insert state, so
    // it may set fields.
    q.afterInsert = [&](Query& self) {
        events.push_back("afterInsert");
        self.fieldByName("NOME").setAsString("NEW");
    };
    q.afterPost = [&](Query&) { events.push_back("afterPost"); };
    q.afterDelete = [&](Query&) { events.push_back("afterDelete"); };
    q.open();

    q.edit();
    EXPECT_EQ(q.state(), DataSetState::Edit);
    q.fieldByName("NOME").setAsString("A2");
    EXPECT_TRUE(q.modified());
    q.cancel();
    EXPECT_EQ(q.fieldByName("NOME").asString(), "A");

    q.next(); // on B
    q.insert();
    EXPECT_EQ(q.state(), DataSetState::Insert);
    // insert places the new record after the current one: B is record 2, so the new record is 3.
    EXPECT_EQ(q.recNo(), 3) << "inserted after the current record";
    EXPECT_EQ(q.fieldByName("NOME").asString(), "NEW") << "set by afterInsert";
    EXPECT_TRUE(q.fieldByName("ID").oldValue().isNull());
    // Cancelling an insert removes the new record and returns to B.
    q.cancel();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName("NOME").asString(), "B") << "back on the record before the insert";

    q.append();
    q.fieldByName("ID").setAsInteger(4);
    // append adds the record at the end, and afterInsert gives it NEW as its name.
    q.post();
    EXPECT_EQ(q.state(), DataSetState::Browse);
    EXPECT_EQ(column("NOME"), (std::vector<std::string>{"A", "B", "C", "NEW"}));

    q.first();
    q.edit();
    q.fieldByName("NOME").setAsString("A2");
    q.next(); // leaving a changed record posts it
    EXPECT_EQ(q.state(), DataSetState::Browse);
    q.first();
    EXPECT_EQ(q.fieldByName("NOME").asString(), "A2");

    q.deleteRecord();
    // Deleting the first record moves to the next one, B, and the count drops from 4 to 3.
    EXPECT_EQ(q.fieldByName("NOME").asString(), "B");
    EXPECT_EQ(q.recordCount(), 3);
    // The list has two afterInsert entries (the insert and the append), two afterPost entries (the
    // append and the post made by next), and one afterDelete. Neither cancel adds an entry.
    EXPECT_EQ(events, (std::vector<std::string>{"afterInsert", "afterInsert", "afterPost",
                                                "afterPost", "afterDelete"}));
    EXPECT_FALSE(q.updatesPending()) << "without cached updates nothing is pending";

    // Without cached updates nothing reaches the server.
    EXPECT_EQ(connection->executed.size(), 3u);

    q.sql().set(0, "SELECT * FROM T WHERE ID > 99");
    q.open();
    q.edit(); // editing an empty query inserts
    EXPECT_EQ(q.state(), DataSetState::Insert);
    q.deleteRecord(); // in insert state it just drops the new record
    EXPECT_TRUE(q.isEmpty());
    // With the query empty and in Browse state, deleteRecord throws.
    EXPECT_THROW(q.deleteRecord(), DatabaseError);
}

TEST_F(QueryTest, SilentAbortInBeforePostKeepsTheTypedRecord) {
    // The handler throws SilentAbort only for the name BAD, so the same record can then be posted
    // as GOOD.
    q.beforePost = [](Query& self) {
        if (self.fieldByName("NOME").asString() == "BAD")
            throw SilentAbort();
    };
    q.open();
    // The first pass edits record 1 in place; the second inserts a new record.
    for (bool inserting : {false, true}) {
        if (inserting)
            q.insert();
        else
            q.edit();
        DataSetState state = q.state();
        q.fieldByName("ID").setAsInteger(10);
        q.fieldByName("NOME").setAsString("BAD");
        EXPECT_THROW(q.post(), SilentAbort);
        EXPECT_EQ(q.state(), state);
        EXPECT_EQ(q.fieldByName("NOME").asString(), "BAD");
        EXPECT_EQ(q.fieldByName("ID").asInteger(), 10);
        q.fieldByName("NOME").setAsString("GOOD");
        q.post();
        EXPECT_EQ(q.state(), DataSetState::Browse);
        EXPECT_EQ(q.fieldByName("NOME").asString(), "GOOD");
    }
    // The edit changed an existing record and the insert added one, so 3 + 1 = 4.
    EXPECT_EQ(q.recordCount(), 4);
}

TEST_F(QueryTest, BlobModifiedFlag) {
    q.open();
    Field& foto = q.fieldByName("FOTO");
    q.edit();
    // The explicit length keeps all 6 bytes, including the zero byte inside.
    foto.setValue(Variant::fromBlob(std::string("\x89PNG\0x", 6)));
    EXPECT_TRUE(foto.modified());
    EXPECT_EQ(foto.value().bytes().size(), 6u);
    q.post();
    EXPECT_FALSE(foto.modified());
    q.edit();
    foto.setAsString("x");
    q.cancel();
    // post clears the modified flag. cancel restores the 6-byte value and clears the flag too.
    EXPECT_FALSE(foto.modified());
    EXPECT_EQ(foto.value().bytes().size(), 6u);
}

TEST_F(QueryTest, DataSourceIsToldOfScrollFieldAndStateChanges) {
    DataSource ds(&q);
    std::vector<std::string> log;
    // A data change with a null field means the whole record changed, and a non-null one names the
    // field.
    ds.addDataChangeListener([&](Field* f) { log.push_back(f ? "field " + f->name() : "record"); });
    int id = ds.addStateChangeListener([&] { log.push_back("state"); });

    q.open();
    // Opening reports the state change first, then the record.
    EXPECT_EQ(log, (std::vector<std::string>{"state", "record"}));
    log.clear();
    q.next();
    q.edit();
    q.fieldByName("NOME").setAsString("X");
    q.cancel();
    // The log reads: next gives record; edit gives state and record; the setter gives field NOME;
    // cancel gives state and record.
    EXPECT_EQ(log, (std::vector<std::string>{"record", "state", "record", "field NOME", "state",
                                             "record"}));
    // Once the state listener is removed, close reports only the record change.
    ds.removeListener(id);
    log.clear();
    q.close();
    EXPECT_EQ(log, (std::vector<std::string>{"record"}));

    {
        Query shortLived{"Data_Base"};
        // The data source now points at a query that is destroyed at the end of this block.
        ds.setDataSet(&shortLived);
    }
    EXPECT_EQ(ds.dataSet(), nullptr) << "a destroyed query lets go of its data sources";
}

TEST_F(QueryTest, DatabaseOpensOnceRunsAfterConnectAndClosesItsQueries) {
    int afterConnect = 0;
    db.afterConnect = [&](Database& self) {
        ++afterConnect;
        Query setup{"DATA_BASE"}; // the connection is usable from inside the handler
        setup.sql().add("INSERT INTO T (ID, NOME) VALUES (:ID, 'SETUP')");
        setup.paramByName("ID").setAsInteger(50);
        // execSql returns the number of rows affected, here 1.
        EXPECT_EQ(setup.execSql(), 1);
        EXPECT_TRUE(self.connected());
    };
    // find ignores case and returns null for an unknown name. The database stays unconnected until
    // a query opens.
    EXPECT_EQ(Database::find("DATA_base"), &db);
    EXPECT_EQ(Database::find("other"), nullptr);
    EXPECT_FALSE(db.connected());

    q.open();
    Query second{"Data_Base"};
    second.sql().add("SELECT NOME FROM T WHERE ID = 50");
    second.open();
    EXPECT_EQ(second.fieldByName("NOME").asString(), "SETUP");
    // Both queries share one connection, and afterConnect ran only once.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(afterConnect, 1);

    // closeDataSets closes every query on this database but keeps the connection.
    db.closeDataSets();
    EXPECT_FALSE(q.active());
    EXPECT_FALSE(second.active());
    EXPECT_TRUE(db.connected());

    EXPECT_FALSE(db.inTransaction());
    db.startTransaction();
    EXPECT_TRUE(db.inTransaction());
    db.rollback();
    EXPECT_FALSE(db.inTransaction());

    // A query that names no registered database throws when it is opened.
    Query missing{"Nowhere"};
    missing.sql().add("SELECT 1");
    EXPECT_THROW(missing.open(), DatabaseError);
}

TEST_F(QueryTest, AfterConnectFailureLeavesTheConnectionOpen) {
    // The first open fails with the handler's error, yet the connection stays. The second open
    // neither reconnects nor runs the handler again.
    db.afterConnect = [](Database&) { throw DatabaseError("ORA-01924: role not granted"); };
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_TRUE(db.connected());
    q.open(); // no second after-connect run
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(q.active());
}

TEST_F(QueryTest, ServerErrorsKeepTheQueryClosed) {
    q.sql().set(0, "SELECT NOPE FROM T");
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_FALSE(q.active());
    q.sql().set(0, "UPDATE T SET NOME = 'Z'");
    EXPECT_THROW(q.open(), DatabaseError) << "a statement without rows cannot be opened";
    // execSql runs the UPDATE and returns the 3 rows it changed.
    EXPECT_EQ(q.execSql(), 3);
}

} // namespace
