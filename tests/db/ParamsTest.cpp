// Parameter names derived from statement text, and parameter values across text changes.

#include "db/Params.h"
#include "SqliteTestConnection.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

#include <gtest/gtest.h>

using namespace norva::db;
using Names = std::vector<std::string>;

namespace {

TEST(ParamsTest, NamesFromText) {
    // Names come back once each, in order of first appearance and in their first spelling. Colons
    // inside quoted text, quoted identifiers, comments, := and a colon followed by a space are
    // skipped. Digits alone form a name, and a name ends at a character such as + or ).
    struct Case {
        const char* sql;
        Names names;
    } cases[] = {
        {"SELECT * FROM T WHERE A = :A AND B = :b_2", {"A", "b_2"}},
        {"WHERE A = :X OR B = :x OR C = :Y", {"X", "Y"}},                // repeated, any case
        {"WHERE A = ':NOT' AND B = 'it''s :NOT' AND C = :YES", {"YES"}}, // quoted text
        {"SELECT \"A:B\" FROM T WHERE X = :P", {"P"}},                   // quoted identifier
        {"SELECT 1 -- :COMMENT\nFROM T WHERE X = :P", {"P"}},            // line comment
        {"SELECT /* :C1\n :C2 */ 1 FROM T /* FILTRO */ WHERE :P = 1", {"P"}},
        {"BEGIN X := :V; Y:=1; END;", {"V"}}, // assignment
        {"WHERE A = :1 AND B = :2", {"1", "2"}},
        {"SELECT TO_DATE('10:30', 'HH24:MI') FROM DUAL", {}},
        {"WHERE A = :  B", {}}, // bare colon
        {"WHERE A=:A+0.99999 AND B=(:B)", {"A", "B"}},
        {"WHERE A = 'open quote :X", {}}, // unterminated
    };
    for (const auto& c : cases)
        EXPECT_EQ(Params::parseNames(c.sql), c.names) << c.sql;
}

// The statement is spread over three lines, and its parameters are derived from the joined text.
class ParamsQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.setConnectionFactory([](const Database&) {
            auto c = std::make_unique<SqliteTestConnection>();
            c->execute("CREATE TABLE T (ID REAL, NOME TEXT)", {});
            c->execute("INSERT INTO T VALUES (1, 'A'), (2, 'B'), (3, 'C')", {});
            return c;
        });
        q.sql().add("SELECT ID FROM T");
        q.sql().add("WHERE ID >= :LO");
        q.sql().add("  AND ID <= :HI");
    }
    Database db{"Params_Db"};
    Query q{"params_db"};
};

TEST_F(ParamsQueryTest, ValuesOfSurvivingNamesAreKept) {
    // "lo" finds LO without regard to case.
    q.paramByName("lo").setAsFloat(2);
    q.paramByName("HI").setAsInteger(3);
    q.open();
    // Only IDs 2 and 3 lie in the range 2 to 3.
    EXPECT_EQ(q.recordCount(), 2);

    q.sql().add("  AND NOME <> :NOME"); // adding a line closes the query
    EXPECT_FALSE(q.active());
    ASSERT_EQ(q.paramCount(), 3);
    EXPECT_EQ(q.param(0).name(), "LO");
    // LO keeps both the value and the type that setAsFloat gave it, and HI keeps the integer 3.
    EXPECT_EQ(q.param(0).value(), Variant(2.0));
    EXPECT_EQ(q.param(0).type(), FieldType::Float);
    EXPECT_EQ(q.param(1).value(), Variant(3));
    // NOME is new, so it starts null.
    EXPECT_TRUE(q.param(2).isNull());

    // Swapping a line: the new order follows the text, :HI vanishes, :LO survives.
    q.sql().set(2, "  AND ID <> :SKIP");
    // After both changes, the parameters follow the order of the new text: LO, NOME, SKIP.
    q.sql().set(1, "WHERE ID >= :LO AND NOME = :NOME");
    ASSERT_EQ(q.paramCount(), 3);
    EXPECT_EQ(q.param(0).name(), "LO");
    EXPECT_EQ(q.param(1).name(), "NOME");
    EXPECT_EQ(q.param(2).name(), "SKIP");
    EXPECT_EQ(q.param(0).value(), Variant(2.0));
    EXPECT_EQ(q.params().find("HI"), nullptr);

    // A name that vanished and comes back starts empty.
    q.sql().set(2, "  AND ID <= :HI");
    EXPECT_TRUE(q.paramByName("HI").isNull());

    q.sql().clear();
    // Clearing the text removes every parameter.
    EXPECT_EQ(q.paramCount(), 0);
}

TEST_F(ParamsQueryTest, UnknownNamesAndNullBinds) {
    try {
        q.paramByName("MISSING");
        FAIL();
    } catch (const DatabaseError& e) {
        // An unknown name throws with this exact text rather than creating a parameter.
        EXPECT_STREQ(e.what(), "Parameter 'MISSING' not found");
    }
    q.open(); // unset parameters bind as null: nothing matches
    EXPECT_TRUE(q.isEmpty());
    q.close();
    q.paramByName("LO").setAsFloat(1);
    q.paramByName("HI").setAsString("2");
    // clear makes the value null but keeps the String type from setAsString.
    q.paramByName("HI").clear();
    EXPECT_TRUE(q.paramByName("HI").isNull());
    EXPECT_EQ(q.paramByName("HI").type(), FieldType::String) << "clearing keeps the type";
}

} // namespace
