// Runs the dialect case files under tests/dialect: every block is a test of its own.
//
// A file's blocks run in order on one fresh database (schema.sql plus the file's own
// statements). A case that runs out of order (a filter, a shuffle, CTest running one test per
// process) first replays the blocks before it on a new database, so it sees the same state.

#include "CellText.h"
#include "DialectFile.h"

#include "server/Database.h"
#include "server/OraError.h"
#include "server/Scripts.h"
#include "server/Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>

namespace norva::servertest {

// Failure messages name a case by its place in its file.
void PrintTo(const DialectCase& c, std::ostream* os) {
    *os << c.file << ":" << c.line;
}

namespace {

using server::OraError;
using server::Result;
using server::Session;

const std::vector<DialectCase>& allCases() {
    static const std::vector<DialectCase> cases =
        DialectFile::readFolder(NORVA_SOURCE_DIR "/tests/dialect");
    return cases;
}

std::vector<const DialectCase*> casesOf(const std::string& file) {
    std::vector<const DialectCase*> out;
    for (const auto& c : allCases())
        if (c.file == file)
            out.push_back(&c);
    return out;
}

// The database of the file being run and how far into it we are.
struct FileRun {
    std::string file;
    std::shared_ptr<server::Database> db;
    std::unique_ptr<Session> session;
    size_t next = 0;
};

FileRun& current() {
    static FileRun run;
    return run;
}

Result run(Session& s, const DialectCase& c) {
    return s.execute(c.sql, c.binds);
}

// A session positioned just before case `c`.
Session& sessionFor(const DialectCase& c) {
    FileRun& r = current();
    if (r.file == c.file && r.session && r.next == c.index)
        return *r.session;
    r.session.reset();
    r.file = c.file;
    r.db = server::Database::open(":memory:");
    r.session = std::make_unique<Session>(r.db, "GATE");
    r.session->runScript(server::schemaScript());
    r.next = 0;
    // Replay: earlier cases report their own outcome; here only their effect matters.
    for (const DialectCase* before : casesOf(c.file)) {
        if (before->index >= c.index)
            break;
        if (before->kind == DialectCase::Kind::Malformed || !before->knownFault.empty())
            continue;
        try {
            run(*r.session, *before);
        } catch (const std::exception&) {
        }
    }
    r.next = c.index;
    return *r.session;
}

std::string location(const DialectCase& c) {
    return "tests/dialect/" + c.file + ":" + std::to_string(c.line);
}

std::string joinCells(const std::vector<std::string>& cells) {
    std::string out;
    for (size_t i = 0; i < cells.size(); ++i)
        out += (i ? "|" : "") + cells[i];
    return out;
}

std::vector<std::string> splitCells(const std::string& row) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        size_t bar = row.find('|', start);
        cells.push_back(
            row.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return cells;
        start = bar + 1;
    }
}

// Compares a result with the expected header and rows; an empty string when they agree.
std::string compare(const DialectCase& c, const Result& r) {
    std::vector<std::string> names;
    for (const auto& col : r.columns)
        names.push_back(col.name);
    std::vector<std::vector<server::Value>> rows = r.rows;
    std::vector<std::string> expected = c.rows;

    bool ok = joinCells(names) == c.header && rows.size() == expected.size();
    std::vector<std::string> actualText;
    for (const auto& row : rows) {
        std::vector<std::string> cells;
        for (const auto& v : row)
            cells.push_back(cellText(v));
        actualText.push_back(joinCells(cells));
    }
    if (c.rowSort) {
        std::sort(expected.begin(), expected.end());
        std::vector<size_t> order(rows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return actualText[a] < actualText[b]; });
        std::vector<std::vector<server::Value>> sortedRows;
        std::vector<std::string> sortedText;
        for (size_t i : order) {
            sortedRows.push_back(rows[i]);
            sortedText.push_back(actualText[i]);
        }
        rows = std::move(sortedRows);
        actualText = std::move(sortedText);
    }
    for (size_t i = 0; ok && i < rows.size(); ++i) {
        auto cells = splitCells(expected[i]);
        ok = cells.size() == rows[i].size();
        for (size_t j = 0; ok && j < cells.size(); ++j)
            ok = cellMatches(cells[j], rows[i][j]);
    }
    if (ok)
        return {};
    std::ostringstream msg;
    msg << "expected:\n" << c.header << "\n";
    for (const auto& e : expected)
        msg << e << "\n";
    msg << "actual:\n" << joinCells(names) << "\n";
    for (const auto& a : actualText)
        msg << a << "\n";
    return msg.str();
}

class DialectCaseTest : public ::testing::TestWithParam<DialectCase> {};

TEST_P(DialectCaseTest, Runs) {
    const DialectCase& c = GetParam();
    SCOPED_TRACE(location(c) + "\n" + c.sql);
    if (c.kind == DialectCase::Kind::Malformed)
        FAIL() << location(c) << ": " << c.problem;
    if (!c.knownFault.empty())
        GTEST_SKIP() << "KNOWN FAULT: " << c.knownFault;

    try {
        Session& s = sessionFor(c);
        current().next = c.index + 1;
        Result r = run(s, c);
        if (c.kind == DialectCase::Kind::StatementError)
            FAIL() << "expected "
                   << (c.errorCode ? OraError::format(c.errorCode, c.errorText) : "an error")
                   << ", the statement succeeded";
        if (c.kind == DialectCase::Kind::Query) {
            std::string diff = compare(c, r);
            EXPECT_TRUE(diff.empty()) << diff;
        }
    } catch (const OraError& e) {
        if (c.kind != DialectCase::Kind::StatementError)
            FAIL() << "unexpected " << e.what();
        if (c.errorCode) {
            EXPECT_EQ(e.code(), c.errorCode) << e.what();
        }
        EXPECT_NE(std::string(e.what()).find(c.errorText), std::string::npos)
            << "message lacks \"" << c.errorText << "\": " << e.what();
    } catch (const std::exception& e) {
        FAIL() << "not an OraError: " << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Dialect, DialectCaseTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<DialectCase>& p) {
                             return p.param.name;
                         });

} // namespace
} // namespace norva::servertest
