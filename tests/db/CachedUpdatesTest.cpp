// Cached updates: what post and delete leave in the cache, how the update statements are
// bound and ordered, and how the cache is committed or cancelled.

#include "SqliteTestConnection.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/UpdateSql.h"

#include <gtest/gtest.h>

using namespace norva::db;

namespace {

// Each connection the factory builds starts with rows 1:A, 2:B and 3:C. The raw pointer lets tests
// read the statements the query sent and change the table behind the cache.
class CachedUpdatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.setConnectionFactory([this](const Database&) {
            auto c = std::make_unique<SqliteTestConnection>();
            c->execute("CREATE TABLE T (ID REAL PRIMARY KEY, NOME TEXT)", {});
            c->execute("INSERT INTO T VALUES (1, 'A'), (2, 'B'), (3, 'C')", {});
            // This raw pointer stays valid only while the database keeps the connection the
            // factory returned.
            connection = c.get();
            return c;
        });
        q.sql().add("SELECT ID, NOME FROM T ORDER BY ID");
        q.setCachedUpdates(true);
        q.setUpdateObject(&upd);
        // New values bind by field name and old values through the OLD_ prefix. The modify
        // statement is built from two lines that are joined before it runs.
        upd.modifySql.add("UPDATE T SET ID = :ID, NOME = :NOME");
        upd.modifySql.add(" WHERE ID = :OLD_ID");
        upd.insertSql.add("INSERT INTO T (ID, NOME) VALUES (:ID, :NOME)");
        upd.deleteSql.add("DELETE FROM T WHERE ID = :OLD_ID");
        q.open();
    }

    // "id:name" of every record the query shows.
    std::string shown() {
        std::string out;
        for (int r = 0; r < q.recordCount(); ++r)
            out += q.valueAt(r, 0).toString() + ":" + q.valueAt(r, 1).toString() + " ";
        return out;
    }
    // Reads through a second query on the same database, so it shows what actually reached the
    // table, not the cache.
    std::string table() {
        Query t{"Cache_Db"};
        t.sql().add("SELECT ID, NOME FROM T ORDER BY ID");
        t.open();
        std::string out;
        for (; !t.eof(); t.next())
            out += t.field(0).asString() + ":" + t.field(1).asString() + " ";
        return out;
    }
    void setRow(double id, const char* name) {
        q.fieldByName("ID").setAsFloat(id);
        q.fieldByName("NOME").setAsString(name);
    }
    // Modifies A (1 -> 10), then inserts a new 1, then deletes C.
    void changeEachKind() {
        q.first();
        q.edit();
        setRow(10, "A2");
        q.post();
        q.append();
        setRow(1, "NEW");
        q.post();
        // After the edit and the append, record 3 is still C, because the new row was placed last.
        q.setRecNo(3);
        q.deleteRecord();
    }

    SqliteTestConnection* connection = nullptr;
    Database db{"Cache_Db"};
    UpdateSql upd;
    Query q{"Cache_Db"};
};

TEST_F(CachedUpdatesTest, PostAndDeleteChangeOnlyTheCache) {
    changeEachKind();
    // The deleted C is gone from the view, while the appended row stays at the end as Inserted.
    EXPECT_EQ(shown(), "10:A2 2:B 1:NEW ");
    EXPECT_TRUE(q.updatesPending());
    EXPECT_EQ(q.statusAt(0), UpdateStatus::Modified);
    EXPECT_EQ(q.statusAt(1), UpdateStatus::Unmodified);
    EXPECT_EQ(q.statusAt(2), UpdateStatus::Inserted);
    q.first();
    // oldValue keeps the value as read, so OLD_ID binds 1 when the row is written.
    EXPECT_EQ(q.fieldByName("ID").oldValue(), Variant(1.0));
    EXPECT_EQ(table(), "1:A 2:B 3:C ");
}

TEST_F(CachedUpdatesTest, ApplyWritesInChangeOrderWithOldValues) {
    changeEachKind();
    // The executed count is taken first so that only the statements applyUpdates sends are
    // checked.
    size_t before = connection->executed.size();
    q.applyUpdates();
    // The new row 1 could only be written after the old row 1 moved to 10.
    EXPECT_EQ(table(), "1:NEW 2:B 10:A2 ");
    // rfind with position 0 tests that the first statement begins with UPDATE.
    EXPECT_EQ(connection->executed[before].rfind("UPDATE", 0), 0u);
    EXPECT_TRUE(q.updatesPending()) << "applied rows stay in the cache until committed";

    q.commitUpdates();
    EXPECT_FALSE(q.updatesPending());
    EXPECT_EQ(shown(), "10:A2 2:B 1:NEW ");
    q.first();
    // After commit the old value becomes 10, so the next modify binds OLD_ID to 10 and finds the
    // row, as the table on the last line shows.
    EXPECT_EQ(q.fieldByName("ID").oldValue(), Variant(10.0)) << "applied values are the new base";

    // A further change is keyed on the committed values.
    q.edit();
    setRow(11, "A3");
    q.post();
    q.applyUpdates();
    q.commitUpdates();
    EXPECT_EQ(table(), "1:NEW 2:B 11:A3 ");
}

TEST_F(CachedUpdatesTest, CancelRestoresEveryKind) {
    changeEachKind();
    q.setRecNo(2);
    q.edit();
    q.fieldByName("NOME").setAsString("typing");
    q.cancelUpdates(); // also drops the open edit
    EXPECT_EQ(q.state(), DataSetState::Browse);
    EXPECT_EQ(shown(), "1:A 2:B 3:C ");
    EXPECT_FALSE(q.updatesPending());
    // cancelUpdates leaves record 2 (B) as the current record rather than moving the cursor.
    EXPECT_EQ(q.fieldByName("NOME").asString(), "B") << "the current record stays current";

    // A modified row that is then deleted comes back with its values as read.
    q.first();
    q.edit();
    setRow(1, "CHANGED");
    q.post();
    q.deleteRecord();
    EXPECT_EQ(shown(), "2:B 3:C ");
    q.cancelUpdates();
    // The row comes back as 1:A, its values as read, not the CHANGED values that were posted
    // before the delete.
    EXPECT_EQ(shown(), "1:A 2:B 3:C ");
}

TEST_F(CachedUpdatesTest, DeletingANewRowLeavesNothingToApply) {
    q.append();
    setRow(4, "D");
    q.post();
    // The inserted row is removed from the cache entirely, so no DELETE is needed and nothing
    // stays pending.
    q.deleteRecord();
    EXPECT_FALSE(q.updatesPending());
    size_t before = connection->executed.size();
    q.applyUpdates();
    EXPECT_EQ(connection->executed.size(), before);
}

// A statement made only of a comment sends nothing. commitUpdates still takes the cached values as
// the new base, so the view and the table differ afterwards.
TEST_F(CachedUpdatesTest, CommentOnlyStatementsEditTheCacheOnly) {
    upd.modifySql.clear();
    upd.modifySql.add("/* rows are edited in the cache only */");
    upd.deleteSql.clear();
    upd.deleteSql.add("-- nothing to write");
    q.edit();
    setRow(1, "CACHED");
    q.post();
    q.next();
    q.deleteRecord();
    size_t before = connection->executed.size();
    q.applyUpdates();
    q.commitUpdates();
    EXPECT_EQ(connection->executed.size(), before);
    EXPECT_EQ(shown(), "1:CACHED 3:C ");
    EXPECT_EQ(table(), "1:A 2:B 3:C ");
}

TEST_F(CachedUpdatesTest, ARowGoneFromTheTableFailsTheApply) {
    // Row 2 is removed directly on the connection, so the modify's WHERE on OLD_ID = 2 matches no
    // row.
    connection->execute("DELETE FROM T WHERE ID = 2", {});
    q.next();
    q.edit();
    setRow(2, "LOST");
    q.post();
    try {
        q.applyUpdates();
        FAIL();
    } catch (const DatabaseError& e) {
        // When the statement touches no row, apply fails with this text, and the row stays
        // Modified in the cache.
        EXPECT_STREQ(e.what(), "Update failed");
    }
    EXPECT_TRUE(q.updatesPending());
    EXPECT_EQ(q.statusAt(1), UpdateStatus::Modified);
}

TEST_F(CachedUpdatesTest, ApplyPostsAnOpenEditFirst) {
    q.edit();
    setRow(1, "TYPED");
    // applyUpdates posts the open edit itself and then writes it, so the table shows TYPED without
    // a separate post.
    q.applyUpdates();
    EXPECT_EQ(q.state(), DataSetState::Browse);
    EXPECT_EQ(table(), "1:TYPED 2:B 3:C ");
}

} // namespace
