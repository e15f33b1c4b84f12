// Splices applied to a query: the text changes, the query reopens with its parameter values,
// and the hourglass shows while the statement runs and is gone afterwards, also on failure.

#include "framework/StatementTextQuery.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace norva;
using namespace norva::framework;

namespace {

// One record per execute call: the text, the bound parameters and whether a wait cursor was the
// override cursor at that moment.
struct Sent {
    std::string sql;
    std::vector<db::NamedValue> params;
    bool hourglass = false;
};

// Answers every statement with one row, or fails when told to; notes what it was sent and
// whether the hourglass was showing at that moment.
class FakeConnection : public db::Connection {
public:
    // Both are references into the fixture, so a test can flip fail between reset and the
    // operation and read sent afterwards; the fixture must outlive every connection made.
    FakeConnection(std::vector<Sent>& sent, const bool& fail) : sent_(sent), fail_(fail) {}
    db::QueryResult execute(const std::string& sql,
                            const std::vector<db::NamedValue>& params) override {
        // overrideCursor is null when no cursor is set, hence the check before reading its shape.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        sent_.push_back({sql, params, cursor && cursor->shape() == Qt::WaitCursor});
        if (fail_)
            throw db::DatabaseError("ORA-00904: \"X\": invalid identifier");
        db::QueryResult result;
        result.isQuery = true;
        result.columns = {{"A", db::FieldType::String, 10}};
        result.rows = {{db::Variant("a")}};
        return result;
    }
    void startTransaction() override {}
    void commit() override {}
    void rollback() override {}
    bool inTransaction() override { return false; }

private:
    std::vector<Sent>& sent_;
    const bool& fail_;
};

class StatementTextQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every connection the database opens is a FakeConnection that shares this fixture's log
        // and failure flag.
        database.setConnectionFactory(
            [this](const db::Database&) { return std::make_unique<FakeConnection>(sent, fail); });
        query.sql().assign(kBase);
        // DIA is set once here; reset only reassigns the same text, and the tests still expect
        // "segunda" to be sent after each splice.
        query.paramByName("DIA").setAsString("segunda");
    }

    // The wrapped text, opened, before each operation.
    void reset() {
        query.sql().assign(kBase);
        query.open();
        // The open done by reset is dropped from the log, so sent holds only what the operation
        // itself executed.
        sent.clear();
    }

    const std::vector<std::string> kBase = {"SELECT * FROM (", "SELECT A FROM T WHERE D = :DIA",
                                            ")", std::string(kWhereMarker),
                                            std::string(kOrderByMarker)};

    db::Database database{"Data_Base"};
    // The query names its database in lower case while the database is "Data_Base"; the assertions
    // on sent need the query to reach that database anyway.
    db::Query query{"data_base"};

    std::vector<Sent> sent;
    bool fail = false;
};

struct Operation {
    const char* name;
    std::function<void(db::Query&)> run;
    std::vector<std::string> tail; // the last lines of the text afterwards
};

// Each entry pairs a splice with the tail it must leave: the sort writes its ORDER BY line after
// the order marker, and the search writes its WHERE line between the two markers.
const Operation kOperations[] = {
    {"sort",
     [](db::Query& q) { sortQuery(q, OrderSplice::EntryGrid, "A", SortOrder::Descending); },
     {std::string(kWhereMarker), std::string(kOrderByMarker), "ORDER BY \"A\" DESC"}},
    {"search",
     [](db::Query& q) { searchQuery(q, "\"A\"", "= 'a'"); },
     {std::string(kWhereMarker), "WHERE \"A\" = 'a'", std::string(kOrderByMarker)}},
};

std::vector<std::string> lastLines(const db::Query& query, size_t n) {
    const auto& lines = query.sql().lines();
    // n must not exceed the number of lines in the text.
    return {lines.end() - static_cast<long>(n), lines.end()};
}

} // namespace

TEST_F(StatementTextQueryTest, SplicesReopenWithTheParameterValuesUnderTheHourglass) {
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        reset();
        op.run(query);
        EXPECT_TRUE(query.active());
        EXPECT_EQ(lastLines(query, op.tail.size()), op.tail);
        ASSERT_EQ(sent.size(), 1u);
        // Exactly one statement was sent, and it is the spliced text, not the text as it was
        // before the splice.
        EXPECT_EQ(sent[0].sql, query.sql().text());
        ASSERT_EQ(sent[0].params.size(), 1u);
        EXPECT_EQ(sent[0].params[0].value.toString(), "segunda");
        EXPECT_TRUE(sent[0].hourglass);
        // The override cursor has been removed by the time the operation returns.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(StatementTextQueryTest, AFailedReopenPropagatesKeepsTheNewTextAndRestoresTheCursor) {
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        // fail stays off for reset's open and is set only for the operation, so the failure hits
        // the reopen alone.
        fail = false;
        reset();
        fail = true;
        EXPECT_THROW(op.run(query), db::DatabaseError);
        EXPECT_FALSE(query.active());
        // The spliced text stays in the query even though the reopen threw.
        EXPECT_EQ(lastLines(query, op.tail.size()), op.tail);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}
