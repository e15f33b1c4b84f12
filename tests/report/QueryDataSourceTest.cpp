// A report's rows read from a query on the embedded server, as the printed listings do.

#include "report/QueryDataSource.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/EmbeddedConnection.h"
#include "db/FormatSettings.h"
#include "db/Query.h"
#include "report/Report.h"
#include "report/ReportLayout.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace norva;
using namespace norva::report;

namespace {

class QueryDataSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each connection the factory makes creates the table in the temporary file and inserts ID
        // 2 before ID 1. The Álvaro-first order read later therefore comes from the query's ORDER
        // BY, not from the order of insertion.
        db.setConnectionFactory([this](const db::Database&) {
            auto c = std::make_unique<db::EmbeddedConnection>(dir.file("norva.db"), "GATE");
            c->execute("CREATE TABLE NORVA.T (ID NUMBER(10), NOME VARCHAR2(20), QUANDO DATE)", {});
            c->execute("INSERT INTO NORVA.T VALUES (2, 'Beatriz', "
                       "TO_DATE('06/05/2024 07:08', 'DD/MM/YYYY HH24:MI'))",
                       {});
            c->execute("INSERT INTO NORVA.T VALUES (1, 'Álvaro', NULL)", {});
            return c;
        });
        // Only the SQL text is set here. The query stays closed until a test opens it, which lets
        // the first test read from a closed query.
        q.sql().add("SELECT ID, NOME, QUANDO FROM NORVA.T ORDER BY ID");
    }

    TempDir dir;
    db::Database db{"Data_Base"};
    db::Query q{"Data_Base"};
};

TEST_F(QueryDataSourceTest, ReadsEveryRowAsDisplayedWithoutMovingTheQuery) {
    QueryDataSource source(q);
    source.rewind();
    // A source over a closed query reports no rows and no field names rather than failing.
    EXPECT_FALSE(source.next()) << "a closed query has no rows";
    EXPECT_TRUE(source.fieldNames().empty());

    q.open();
    // The query's own cursor is left on record 2 on purpose. The recNo check at the end shows that
    // the source reads all rows without moving it.
    q.last();
    // The display format is set after opening, and the source returns display text. Beatriz's date
    // becomes "06/05/2024 07:08" and the NULL date of Álvaro becomes an empty string.
    q.fieldByName("QUANDO").setDisplayFormat("DD/MM/YYYY HH:NN");
    EXPECT_EQ(source.fieldNames(), (std::vector<std::string>{"ID", "NOME", "QUANDO"}));

    std::vector<QStringList> rows;
    // Two passes show that rewind starts the reading over. The rows are cleared each time, so only
    // the second pass is checked.
    for (int pass = 0; pass < 2; ++pass) {
        rows.clear();
        source.rewind();
        while (source.next())
            rows.push_back({source.value("ID"), source.value("nome"), source.value("QUANDO")});
        EXPECT_FALSE(source.next()) << "stays at the end";
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{"1", "Álvaro", ""}));
    EXPECT_EQ(rows[1], (QStringList{"2", "Beatriz", "06/05/2024 07:08"}));
    EXPECT_EQ(q.recNo(), 2) << "the query's current record did not move";
    // A name that is not a field throws DatabaseError rather than returning an empty value.
    EXPECT_THROW(source.value("NADA"), db::DatabaseError);
}

TEST_F(QueryDataSourceTest, ShowsTheRecordBeingEdited) {
    q.open();
    q.first();
    // The edit is not posted, yet the layout must show the edited buffer for record 1 in place of
    // the stored name.
    q.edit();
    q.fieldByName("NOME").setAsString("Alvaro Editado");

    Report report;
    report.detail().height = fromPixels(17);
    report.detail().add(Element::dataText("Nome", "NOME", {0, 0, fromPixels(200), fromPixels(17)}));
    QueryDataSource source(q);
    report.setDataSource(&source);
    const Document doc = ReportLayout::run(report);
    const auto names = doc.pages.at(0).findAll("Nome");
    // One detail element per record is expected, so the edited record is neither doubled nor
    // dropped.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0]->text(), "Alvaro Editado");
    EXPECT_EQ(names[1]->text(), "Beatriz");
}

} // namespace
