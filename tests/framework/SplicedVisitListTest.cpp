// Spliced statements run on the embedded server with the module's schema: the visit list
// switched to pending visits, filtered and sorted stays a valid statement whose outer order
// overrides the inner one; a lookup's wrapped statement with a search and a sort runs too.

#include "framework/StatementText.h"

#include "db/Database.h"
#include "db/EmbeddedConnection.h"
#include "db/FormatSettings.h"
#include "db/Query.h"
#include "server/Scripts.h"
#include "server/Session.h"
#include "tests/support/TempDir.h"
#include "visits/VisitStatements.h"

#include <gtest/gtest.h>

using namespace norva;
using namespace norva::framework;

namespace {

const Lines& kVisitList = visits::kListSql;
const std::string& kPendingOnly = visits::kPendingOnly;

const double kToday = db::FormatSettings::encodeDate(2024, 6, 3);

class SplicedVisitListTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string file = dir.file("norva.db");
        {
            db::EmbeddedConnection admin(file, "NORVA");
            admin.session().runScript(server::schemaScript());
        }
        database.params().add("SERVER NAME=" + file);
        database.params().add("USER NAME=NORVA");
        // Pending: CARLA, BRUNO, DANIEL; ANA has left; ONTEM came yesterday.
        addVisit(1, "CARLA", 0, false);
        addVisit(2, "ANA", 0, true);
        addVisit(3, "BRUNO", 0, false);
        addVisit(4, "DANIEL", 0, false);
        addVisit(5, "ONTEM", -1, false);
    }
    void TearDown() override { database.close(); }

    void addVisit(int id, const std::string& name, int dayOffset, bool left) {
        const double entry = kToday + dayOffset + 0.375;
        database.execute(
            "INSERT INTO NORVA_PEC.VISITANTE (ID_VISITANTE, DATA, NOME_VISITANTE, "
            "HORA_ENTRADA, HORA_SAIDA) VALUES (:ID, :DATA, :NOME, :ENTRADA, :SAIDA)",
            {{"ID", db::Variant(id), db::FieldType::Integer},
             {"DATA", db::Variant(kToday + dayOffset), db::FieldType::DateTime},
             {"NOME", db::Variant(name), db::FieldType::String},
             {"ENTRADA", db::Variant(entry), db::FieldType::DateTime},
             {"SAIDA", left ? db::Variant(entry + 0.1) : db::Variant(), db::FieldType::DateTime}});
    }

    // Opens the text with the period of today and gives the visitors' names in row order.
    std::vector<std::string> names(const Lines& lines) {
        db::Query query("Data_Base");
        query.sql().assign(lines);
        query.paramByName("DATA_INICIAL").setAsDateTime(kToday);
        query.paramByName("DATA_FINAL").setAsDateTime(kToday);
        query.open();
        std::vector<std::string> out;
        for (query.first(); !query.eof(); query.next())
            out.push_back(query.fieldByName("NOME_VISITANTE").asString());
        return out;
    }

    // The criteria filter's probe: the candidate made to return no rows must open.
    bool probe(const Lines& candidate, bool hasCriteria) {
        try {
            names(filterProbeStatement(candidate, hasCriteria));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    TempDir dir;
    db::Database database{"Data_Base"};
};

} // namespace

TEST_F(SplicedVisitListTest, PendingFilteredAndSortedListRunsAndTheOuterOrderWins) {
    Lines lines = kVisitList;
    swapPlaceholder(lines, kFilterPlaceholder, kPendingOnly);
    EXPECT_EQ(names(lines), (std::vector<std::string>{"CARLA", "BRUNO", "DANIEL"}));

    const Lines criteria = {"  \"NOME_VISITANTE\" LIKE '%A%'"};
    ASSERT_TRUE(spliceFilter(lines, criteria, [&](const Lines& c) { return probe(c, true); }));
    spliceOrder(lines, OrderSplice::EntryGrid, "NOME_VISITANTE", SortOrder::Descending);
    EXPECT_EQ(names(lines), (std::vector<std::string>{"DANIEL", "CARLA"}));

    // The head, the inner ORDER BY included, is as it was but for the switched placeholder.
    Lines head(lines.begin(), lines.begin() + static_cast<long>(kVisitList.size()));
    swapPlaceholder(head, kPendingOnly, kFilterPlaceholder);
    EXPECT_EQ(head, kVisitList);

    // A criterion the server refuses leaves the text alone.
    const Lines before = lines;
    EXPECT_FALSE(spliceFilter(lines, {"  \"NAO_EXISTE\" = 1"},
                              [&](const Lines& c) { return probe(c, true); }));
    EXPECT_EQ(lines, before);

    // No criteria: the probe runs the head alone, the sort stays.
    ASSERT_TRUE(spliceFilter(lines, {}, [&](const Lines& c) { return probe(c, false); }));
    EXPECT_EQ(names(lines), (std::vector<std::string>{"DANIEL", "CARLA", "BRUNO"}));

    swapPlaceholder(lines, kPendingOnly, kFilterPlaceholder);
    spliceOrder(lines, OrderSplice::EntryGrid, "NOME_VISITANTE");
    EXPECT_EQ(names(lines), (std::vector<std::string>{"ANA", "BRUNO", "CARLA", "DANIEL"}));
}

TEST_F(SplicedVisitListTest, WrappedLookupWithSearchAndSortRuns) {
    Lines lines = wrappedLookupStatement(
        "SELECT ID_VISITANTE, NOME_VISITANTE FROM NORVA_PEC.VISITANTE WHERE DATA BETWEEN "
        ":DATA_INICIAL AND :DATA_FINAL",
        "ID_VISITANTE");
    EXPECT_EQ(names(lines), (std::vector<std::string>{"CARLA", "ANA", "BRUNO", "DANIEL"}));

    spliceSearch(lines, "Upper(\"NOME_VISITANTE\")", "LIKE '%AN%'");
    EXPECT_EQ(names(lines), (std::vector<std::string>{"ANA", "DANIEL"}));

    spliceOrder(lines, OrderSplice::Lookup, "NOME_VISITANTE", SortOrder::Descending);
    EXPECT_EQ(names(lines), (std::vector<std::string>{"DANIEL", "ANA"}));
}
