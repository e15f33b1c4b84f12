// Marked statement texts: marker positions and the order, filter, search and placeholder
// splices, checked on whole line lists.

#include "framework/StatementText.h"

#include <gtest/gtest.h>

using namespace norva::framework;

namespace {

// These are std::string copies of the markers, so they can be concatenated with other text in the
// cases.
const std::string W(kWhereMarker);
const std::string O(kOrderByMarker);

const Lines kHead = {"SELECT * FROM (", "SELECT V.* FROM NORVA_PEC.VISITANTE V", ")"};

// a is taken by value, so the operands are left unchanged and each case builds its own list.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(StatementTextTest, MarkerPositionIsTheLastLineHoldingItAndTheFirstLineDoesNotCount) {
    struct Case {
        const char* name;
        Lines lines;
        int where;
        int orderBy;
    };
    const Case cases[] = {
        {"no markers", kHead, 0, 0},
        {"both", kHead + Lines{W, "WHERE ", "A = 1", O, "ORDER BY \"A\""}, 3, 6},
        {"last of several", {"x", W, "y", "  " + W + " again", O}, 3, 4},
        {"inside a line holding a whole statement", {"a", "SELECT 1\n" + W + "\nFROM DUAL"}, 1, 0},
        {"on the first line only", {W + " " + O, "SELECT 1 FROM DUAL"}, 0, 0},
        {"other letter case", {"x", "/* clausula where */", "/* CLAUSULA ORDER BY */"}, 0, 0},
        {"empty text", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(markerPosition(c.lines, kWhereMarker), c.where);
        EXPECT_EQ(markerPosition(c.lines, kOrderByMarker), c.orderBy);
    }
    // Unlike markerPosition, containsMarker does count the first line.
    EXPECT_TRUE(containsMarker({W, "SELECT 1 FROM DUAL"}, kWhereMarker));
    EXPECT_FALSE(containsMarker(kHead, kWhereMarker));
}

TEST(StatementTextTest, UnmarkedStatementSortedTwiceFromTheListFormReplacesOnlyTheOrderLines) {
    Lines lines = kHead;
    spliceOrder(lines, OrderSplice::EntryGrid, "DATA");
    EXPECT_EQ(lines, (kHead + Lines{W, O, "ORDER BY \"DATA\""}));

    // The second sort rewrites only the ORDER BY line; both markers stay as they are.
    spliceOrder(lines, OrderSplice::EntryGrid, "NOME_VISITANTE");
    EXPECT_EQ(lines, (kHead + Lines{W, O, "ORDER BY \"NOME_VISITANTE\""}));
}

TEST(StatementTextTest, OrderSpliceVariants) {
    struct Case {
        const char* name;
        Lines input;
        OrderSplice kind;
        std::string field;
        SortOrder order;
        Lines expected;
    };
    const Lines filtered = kHead + Lines{W, "WHERE ", "  \"DATA\" IS NULL "};
    // This has the shape that wrappedLookupStatement builds without an order field: both markers
    // and no order line yet.
    const Lines wrapped = {"SELECT * FROM (", "SELECT 1 A FROM DUAL", ")", W, O};
    // With a filter block but no order block, EntryGrid appends only the order marker and its
    // line, DetailGrid also appends a second WHERE marker, and Lookup never writes a WHERE marker
    // at all.
    const Case cases[] = {
        {"list form keeps a filter block and adds no second WHERE marker", filtered,
         OrderSplice::EntryGrid, "DATA", SortOrder::None, filtered + Lines{O, "ORDER BY \"DATA\""}},
        {"list form: a WHERE marker on the first line still counts",
         {W + " SELECT 1 A FROM DUAL"},
         OrderSplice::EntryGrid,
         "A",
         SortOrder::None,
         {W + " SELECT 1 A FROM DUAL", O, "ORDER BY \"A\""}},
        {"an ORDER BY marker on the first line is absent: nothing is cut",
         {O + " SELECT 1 A FROM DUAL", "WHERE 1 = 1"},
         OrderSplice::EntryGrid,
         "A",
         SortOrder::None,
         {O + " SELECT 1 A FROM DUAL", "WHERE 1 = 1", W, O, "ORDER BY \"A\""}},
        {"header click descending", kHead, OrderSplice::EntryGrid, "DATA", SortOrder::Descending,
         kHead + Lines{W, O, "ORDER BY \"DATA\" DESC"}},
        {"header click ascending replaces the earlier direction",
         kHead + Lines{W, O, "ORDER BY \"DATA\" DESC"}, OrderSplice::EntryGrid, "DATA",
         SortOrder::Ascending, kHead + Lines{W, O, "ORDER BY \"DATA\" ASC"}},
        {"quote inside the field name is doubled", kHead, OrderSplice::EntryGrid, "NO\"ME",
         SortOrder::None, kHead + Lines{W, O, "ORDER BY \"NO\"\"ME\""}},
        {"detail form, unmarked", kHead, OrderSplice::DetailGrid, "DATA", SortOrder::None,
         kHead + Lines{W, O, "ORDER BY \"DATA\""}},
        {"detail form with a filter but no order block adds a second WHERE marker", filtered,
         OrderSplice::DetailGrid, "DATA", SortOrder::None,
         filtered + Lines{W, O, "ORDER BY \"DATA\""}},
        {"detail form with an order block", filtered + Lines{O, "ORDER BY \"A\""},
         OrderSplice::DetailGrid, "DATA", SortOrder::None,
         filtered + Lines{O, "ORDER BY \"DATA\""}},
        {"lookup never writes a WHERE marker", wrapped, OrderSplice::Lookup, "A", SortOrder::None,
         wrapped + Lines{"ORDER BY \"A\""}},
        {"lookup keeps its search line", wrapped + Lines{"ORDER BY \"A\""}, OrderSplice::Lookup,
         "B", SortOrder::None, wrapped + Lines{"ORDER BY \"B\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines = c.input;
        spliceOrder(lines, c.kind, c.field, c.order);
        EXPECT_EQ(lines, c.expected);
    }
}

TEST(StatementTextTest, HeaderClickReversesOnlyAnAscendingColumn) {
    // Only Ascending turns into Descending; both Descending and None give Ascending.
    EXPECT_EQ(headerClickSortOrder(SortOrder::Ascending), SortOrder::Descending);
    EXPECT_EQ(headerClickSortOrder(SortOrder::Descending), SortOrder::Ascending);
    EXPECT_EQ(headerClickSortOrder(SortOrder::None), SortOrder::Ascending);
}

TEST(StatementTextTest, FilteredThenSortedKeepsEachBlockInItsPlace) {
    const auto accept = [](const Lines&) { return true; };
    Lines lines = kHead;

    // The probe accepts every candidate here, so each splice is applied.
    ASSERT_TRUE(spliceFilter(lines, {"  \"DATA\" IS NULL "}, accept));
    EXPECT_EQ(lines, (kHead + Lines{W, "WHERE ", "  \"DATA\" IS NULL "}));

    spliceOrder(lines, OrderSplice::EntryGrid, "DATA");
    EXPECT_EQ(lines, (kHead + Lines{W, "WHERE ", "  \"DATA\" IS NULL ", O, "ORDER BY \"DATA\""}));

    // The new criteria replace the lines between the WHERE and ORDER BY markers, and the order
    // block after them is kept.
    ASSERT_TRUE(spliceFilter(lines, {"  \"A\" = 1", "OR  \"B\" = 2"}, accept));
    EXPECT_EQ(lines,
              (kHead + Lines{W, "WHERE ", "  \"A\" = 1", "OR  \"B\" = 2", O, "ORDER BY \"DATA\""}));

    spliceOrder(lines, OrderSplice::EntryGrid, "B");
    EXPECT_EQ(lines,
              (kHead + Lines{W, "WHERE ", "  \"A\" = 1", "OR  \"B\" = 2", O, "ORDER BY \"B\""}));

    // No criteria: the filter block goes, marker included; the next sort writes a fresh one.
    ASSERT_TRUE(spliceFilter(lines, {}, accept));
    // The order block survives on its own when the filter block is removed.
    EXPECT_EQ(lines, (kHead + Lines{O, "ORDER BY \"B\""}));
    spliceOrder(lines, OrderSplice::EntryGrid, "A");
    EXPECT_EQ(lines, (kHead + Lines{W, O, "ORDER BY \"A\""}));
}

TEST(StatementTextTest, FilterSpliceCases) {
    struct Case {
        const char* name;
        Lines input;
        Lines criteria;
        Lines expected;
    };
    // In the last case the final WHERE marker sits on the ORDER BY line after the order marker. It
    // is treated as part of the order block, and a new filter block is inserted before the order
    // marker.
    const Case cases[] = {
        {"no criteria on an unmarked text changes nothing", kHead, {}, kHead},
        {"no criteria removes the filter block and keeps the order block",
         kHead + Lines{W, "WHERE ", "  \"A\" = 1", O, "ORDER BY \"A\""},
         {},
         kHead + Lines{O, "ORDER BY \"A\""}},
        {"a WHERE marker on the first line is not a filter block",
         {W + " SELECT * FROM (", "SELECT 1 A FROM DUAL", ")"},
         {"  \"A\" = 1"},
         {W + " SELECT * FROM (", "SELECT 1 A FROM DUAL", ")", W, "WHERE ", "  \"A\" = 1"}},
        {"an ORDER BY marker on the first line is not an order block",
         {O + " SELECT * FROM (", "SELECT 1 A FROM DUAL", ")", W, "WHERE ", "  \"A\" = 1"},
         {"  \"A\" = 2"},
         {O + " SELECT * FROM (", "SELECT 1 A FROM DUAL", ")", W, "WHERE ", "  \"A\" = 2"}},
        {"a WHERE marker inside the order block stays with it",
         kHead + Lines{O, "ORDER BY \"A\" " + W},
         {"  \"A\" = 1"},
         kHead + Lines{W, "WHERE ", "  \"A\" = 1", O, "ORDER BY \"A\" " + W}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines = c.input;
        // The probe always accepts, so each case reports success.
        EXPECT_TRUE(spliceFilter(lines, c.criteria, [](const Lines&) { return true; }));
        EXPECT_EQ(lines, c.expected);
    }
}

TEST(StatementTextTest, FilterProbeSeesTheTextWithoutTheOrderBlockAndCanRefuseIt) {
    const Lines original = kHead + Lines{W, "WHERE ", "  \"A\" = 1", O, "ORDER BY \"A\""};
    Lines lines = original;
    Lines probed;
    // The probe sees the head and the new filter block without the order block. Refusing it leaves
    // lines exactly as they were.
    EXPECT_FALSE(spliceFilter(lines, {"  \"A\" = 'x''y'"}, [&](const Lines& candidate) {
        probed = candidate;
        return false;
    }));
    EXPECT_EQ(probed, (kHead + Lines{W, "WHERE ", "  \"A\" = 'x''y'"}));
    EXPECT_EQ(lines, original);

    // With criteria the probe appends "AND 1 = 0", and without them "WHERE 1 = 0", so the
    // statement returns no rows but the server still has to accept the text.
    EXPECT_EQ(filterProbeStatement(probed, true), (probed + Lines{"AND 1 = 0"}));
    EXPECT_EQ(filterProbeStatement(kHead, false), (kHead + Lines{"WHERE 1 = 0"}));
}

TEST(StatementTextTest, SearchReplacesThePreviousConditionAndKeepsTheOrder) {
    // The order field " NOME " is trimmed before it is written into the ORDER BY line.
    Lines lines = wrappedLookupStatement("SELECT NOME FROM T", " NOME ");
    const Lines base = {"SELECT * FROM (", "SELECT NOME FROM T", ")"};
    ASSERT_EQ(lines, (base + Lines{W, O, "ORDER BY \"NOME\""}));

    spliceSearch(lines, "Upper(\"NOME\")", "LIKE '%ANA%'");
    EXPECT_EQ(lines,
              (base + Lines{W, "WHERE Upper(\"NOME\") LIKE '%ANA%'", O, "ORDER BY \"NOME\""}));

    // The value text is written as given, with its doubled quote kept, and it replaces the earlier
    // search line.
    spliceSearch(lines, "\"NOME\"", "= 'O''BRIEN'");
    EXPECT_EQ(lines, (base + Lines{W, "WHERE \"NOME\" = 'O''BRIEN'", O, "ORDER BY \"NOME\""}));

    // A title sort keeps the search; a later search keeps the sort.
    spliceOrder(lines, OrderSplice::Lookup, "CODIGO");
    spliceSearch(lines, "\"NOME\"", "LIKE 'B%'");
    EXPECT_EQ(lines, (base + Lines{W, "WHERE \"NOME\" LIKE 'B%'", O, "ORDER BY \"CODIGO\""}));
}

TEST(StatementTextTest, WrappedLookupStatements) {
    const std::string caller = "SELECT A,\n       B\n  FROM T";
    EXPECT_EQ(wrappedLookupStatement(caller), (Lines{"SELECT * FROM (", caller, ")", W, O}));
    // The opening order line is written as given, trimmed: an inner quote stays single.
    EXPECT_EQ(wrappedLookupStatement(caller, "\t NO\"ME  ").back(), "ORDER BY \"NO\"ME\"");
    // The report wrap aliases the inner statement as T and selects T.*.
    EXPECT_EQ(wrappedReportLookupStatement(caller),
              (Lines{"SELECT T.*  FROM (", caller, ") T ", W, O}));
}

TEST(StatementTextTest, PlaceholderSwap) {
    struct Case {
        const char* name;
        Lines input;
        std::string from;
        std::string to;
        Lines expected;
    };
    // This is plain substring replacement: every occurrence, case-sensitive, and the scan resumes
    // after each inserted text, so "a" to "aa" turns "aa" into "aaaa" and does not loop.
    const Case cases[] = {
        {"switched on",
         {"  AND A = 1", "           /* FILTRO */", ")"},
         "/* FILTRO */",
         "AND hora_saida IS NULL ",
         {"  AND A = 1", "           AND hora_saida IS NULL ", ")"}},
        {"switched off",
         {"           AND hora_saida IS NULL "},
         "AND hora_saida IS NULL ",
         "/* FILTRO */",
         {"           /* FILTRO */"}},
        {"applied again in the same state finds nothing",
         {"           AND hora_saida IS NULL "},
         "/* FILTRO */",
         "AND hora_saida IS NULL ",
         {"           AND hora_saida IS NULL "}},
        {"every occurrence in every line, case-sensitive",
         {"/* FILTRO */ x /* FILTRO */", "/* filtro */", "/* FILTRO */"},
         "/* FILTRO */",
         "1=1",
         {"1=1 x 1=1", "/* filtro */", "1=1"}},
        {"inserted text is not scanned again", {"aa"}, "a", "aa", {"aaaa"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines = c.input;
        swapPlaceholder(lines, c.from, c.to);
        EXPECT_EQ(lines, c.expected);
    }
}

TEST(StatementTextTest, KeywordOrderTextSplitsAtTheFirstKeywordsAndTogglesTheDirection) {
    struct Case {
        const char* name;
        std::string text;
        std::string field;
        std::string expected;
    };
    const std::string asc(kAscendingSuffix);
    const std::string desc(kDescendingSuffix);
    // The direction toggles only when the existing order part is the same quoted field with a
    // suffix, so ascending "NOME" becomes descending; any other field starts ascending. An order
    // part that is exactly the clicked name yields no ORDER BY at all. A CR LF ending is dropped
    // just as LF is when a where clause is present.
    const Case cases[] = {
        {"no clauses", "select * from t\n", "NOME", "select * from t\n order by \"NOME\"" + asc},
        {"condition only", "select * from t where a = 1\n", "NOME",
         "select * from t  where a = 1 order by \"NOME\"" + asc},
        {"both, any letter case", "SELECT * FROM T WHERE A = 1 ORDER BY B\n", "B",
         "SELECT * FROM T  where A = 1 order by \"B\"" + asc},
        {"sorted ascending by the same field", "select * from t order by \"NOME\"" + asc + "\n",
         "NOME", "select * from t  order by \"NOME\"" + desc},
        {"sorted descending by the same field", "select * from t order by \"NOME\"" + desc + "\n",
         "NOME", "select * from t  order by \"NOME\"" + asc},
        {"sorted ascending by another field", "select * from t order by \"A\"" + asc + "\n", "NOME",
         "select * from t  order by \"NOME\"" + asc},
        {"order part is exactly the clicked name: no ORDER BY",
         "select * from t order by \"NOME\"\n", "NOME", "select * from t "},
        {"a subquery's where is found first",
         "select * from (select * from t where x = 1) where y = 2\n", "A",
         "select * from (select * from t  where x = 1) where y = 2 order by \"A\"" + asc},
        {"quote doubled", "select * from t\n", "NO\"ME",
         "select * from t\n order by \"NO\"\"ME\"" + asc},
        {"CR LF line break", "select * from t where a = 1\r\n", "A",
         "select * from t  where a = 1 order by \"A\"" + asc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keywordOrderText(c.text, c.field), c.expected);
    }
}
