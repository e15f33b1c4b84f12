/*
 * Checks StatementBuffer, which assembles statements from lines as they are typed. addLine returns
 * every statement the new line completed, finish returns whatever is still buffered at end of
 * input, and pendingLines counts the statement lines waiting. Each case feeds its lines in order
 * and records which line index released each statement. The tests therefore fix when a statement
 * runs, not only its text.
 */
#include "tools/norva-sql/StatementBuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using norva::sqlconsole::StatementBuffer;

namespace {

// -1 can never be a line index, so it marks statements that only finish() released.
constexpr int kAtEnd = -1;

// name doubles as the generated test name, so it must be a valid identifier.
struct TypedCase {
    const char* name;
    std::vector<std::string> lines;
    // Each statement with the index of the line that completed it (kAtEnd: end of input).
    std::vector<std::pair<int, std::string>> statements;
};

std::ostream& operator<<(std::ostream& os, const TypedCase& c) {
    return os << c.name;
}

class StatementBufferCases : public ::testing::TestWithParam<TypedCase> {};

// A fresh buffer per case. got is compared as a whole, so both the order and the releasing line of
// every statement must match.
TEST_P(StatementBufferCases, RunsEachStatementOnceItIsComplete) {
    StatementBuffer buffer;
    std::vector<std::pair<int, std::string>> got;
    const auto& lines = GetParam().lines;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        for (auto& s : buffer.addLine(lines[i]))
            got.emplace_back(i, std::move(s));
    for (auto& s : buffer.finish())
        got.emplace_back(kAtEnd, std::move(s));
    EXPECT_EQ(got, GetParam().statements);
}

// Two statements on one line are both released at index 0. A semicolon inside a literal or comment
// left open does not end a statement, and a leading comment is dropped from the statement text. A
// block waits for its slash line, and a statement still open at the end comes only from finish().
INSTANTIATE_TEST_SUITE_P(
    Cases, StatementBufferCases,
    ::testing::Values(TypedCase{"OneLine", {"SELECT 1 FROM DUAL;"}, {{0, "SELECT 1 FROM DUAL"}}},
                      TypedCase{"OverSeveralLines",
                                {"SELECT 1", "  FROM DUAL", ";"},
                                {{2, "SELECT 1\n  FROM DUAL"}}},
                      TypedCase{"TwoOnOneLine",
                                {"SELECT 1 FROM DUAL; SELECT 2 FROM DUAL;"},
                                {{0, "SELECT 1 FROM DUAL"}, {0, "SELECT 2 FROM DUAL"}}},
                      TypedCase{"BlockWaitsForSlashLine",
                                {"BEGIN", "  NORVA.PKG_NORVA.SET_EMPRESA(1);", "END;", "/"},
                                {{3, "BEGIN\n  NORVA.PKG_NORVA.SET_EMPRESA(1);\nEND;"}}},
                      TypedCase{"SemicolonInOpenLiteral",
                                {"INSERT INTO T VALUES ('a;", "b');"},
                                {{1, "INSERT INTO T VALUES ('a;\nb')"}}},
                      TypedCase{"SemicolonInOpenComment",
                                {"/* first;", "   second */ SELECT 1 FROM DUAL;"},
                                {{1, "SELECT 1 FROM DUAL"}}},
                      TypedCase{"CommentLinesRunNothing",
                                {"-- a remark;", "", "SELECT 2 FROM DUAL; -- trailing"},
                                {{2, "SELECT 2 FROM DUAL"}}},
                      TypedCase{"UnterminatedRunsAtEnd",
                                {"SELECT 1 FROM DUAL;", "SELECT 3", "FROM DUAL"},
                                {{0, "SELECT 1 FROM DUAL"}, {kAtEnd, "SELECT 3\nFROM DUAL"}}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Comment-only lines are not counted as pending. A slash line completes the buffered plain
// statement and brings the count back to 0.
TEST(StatementBuffer, CountsPendingLinesForTheContinuationPrompt) {
    StatementBuffer buffer;
    EXPECT_EQ(buffer.pendingLines(), 0);
    buffer.addLine("-- only a remark");
    EXPECT_EQ(buffer.pendingLines(), 0);
    buffer.addLine("SELECT *");
    buffer.addLine("  FROM DUAL");
    EXPECT_EQ(buffer.pendingLines(), 2);
    buffer.addLine("/");
    EXPECT_EQ(buffer.pendingLines(), 0);
}

} // namespace
