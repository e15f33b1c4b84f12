// Several sessions and processes on one database file.

#include "tests/support/TempDir.h"
#include "server/Database.h"
#include "server/OraError.h"
#include "server/Session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sys/wait.h>
#include <unistd.h>

using namespace norva::server;
using namespace std::chrono_literals;

namespace {

class ConcurrencyTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.file("shared.db");
        Session setup(Database::open(path), "NORVA");
        // A setup session creates the schema and is destroyed when SetUp returns, before the
        // test's sessions open the same file.
        setup.runScript(
            "CREATE TABLE NORVA_PEC.VISITA (ID NUMBER PRIMARY KEY, QUEM VARCHAR2(20));\n"
            "CREATE TABLE NORVA.LOG (TXT VARCHAR2(40));\n"
            "CREATE SEQUENCE NORVA_PEC.SQ;\n");
    }
    static long long count(Session& s, const std::string& table) {
        // COUNT(*) is read as an integer from the first column of the only row.
        return s.execute("SELECT COUNT(*) N FROM " + table).rows.at(0).at(0).integer;
    }

    TempDir dir;
    std::string path;
};

TEST_F(ConcurrencyTest, ReadersAreNotBlockedAndSeeOnlyCommittedWork) {
    Session writer(Database::open(path), "A");
    Session reader(Database::open(path), "B");
    writer.begin();
    writer.execute("INSERT INTO NORVA_PEC.VISITA VALUES (1, 'X')");
    writer.execute("INSERT INTO NORVA.LOG VALUES ('x entrou')");
    // The reader queries while the writer's transaction is open. It must answer in under a second
    // and see none of the uncommitted rows.
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(count(reader, "NORVA_PEC.VISITA"), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << "a reader must not wait";
    writer.commit();
    // A visit and its audit entry arrive together.
    EXPECT_EQ(count(reader, "NORVA_PEC.VISITA"), 1);
    EXPECT_EQ(count(reader, "NORVA.LOG"), 1);
}

TEST_F(ConcurrencyTest, WritersWaitForEachOtherAndNothingIsLost) {
    Session first(Database::open(path), "A");
    first.begin();
    first.execute("INSERT INTO NORVA_PEC.VISITA VALUES (1, 'A')");
    // The second writer runs on its own thread with its own session. Its autocommitted insert has
    // to wait for the first transaction.
    auto second = std::async(std::launch::async, [this] {
        Session s(Database::open(path), "B");
        s.setAutoCommit(true);
        s.execute("INSERT INTO NORVA_PEC.VISITA VALUES (2, 'B')");
    });
    // Still running after 300 ms shows the second writer is blocked.
    EXPECT_EQ(second.wait_for(300ms), std::future_status::timeout) << "the second writer waits";
    first.commit();
    // get waits for the second insert and rethrows any error it raised.
    second.get();
    Session check(Database::open(path), "C");
    EXPECT_EQ(count(check, "NORVA_PEC.VISITA"), 2);
}

TEST_F(ConcurrencyTest, ProcessesSharingTheFileLoseNoWritesAndNoSequenceValues) {
    constexpr int processes = 3, rows = 40;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        // Each child process opens the file on its own. It leaves with _exit so it skips the
        // parent's test teardown, and status 1 reports any exception.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int status = 0;
            try {
                Session s(Database::open(path), "P" + std::to_string(p));
                s.setAutoCommit(true);
                for (int i = 0; i < rows; ++i)
                    s.execute("INSERT INTO NORVA_PEC.VISITA VALUES (NORVA_PEC.SQ.NEXTVAL, :Q)",
                              {{"Q", Value::fromText("P" + std::to_string(p))}});
            } catch (...) {
                status = 1;
            }
            _exit(status);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Session check(Database::open(path), "C");
    EXPECT_EQ(count(check, "NORVA_PEC.VISITA"), processes * rows);
    auto max = check.execute("SELECT MAX(ID) M FROM NORVA_PEC.VISITA").rows[0][0];
    // MAX may come back as integer or real. With 120 distinct keys, a maximum of 120 leaves no
    // room for a skipped value.
    EXPECT_EQ(max.kind == Value::Kind::Integer ? static_cast<double>(max.integer) : max.real,
              processes * rows);
}

TEST_F(ConcurrencyTest, CommittedWorkSurvivesReopening) {
    {
        Session s(Database::open(path), "A");
        s.execute("INSERT INTO NORVA_PEC.VISITA VALUES (7, 'Ação')");
        // COMMIT is issued as a statement. The next insert stays uncommitted when the session is
        // destroyed at the end of the block.
        s.execute("COMMIT");
        s.execute("INSERT INTO NORVA_PEC.VISITA VALUES (8, 'never committed')");
    }
    Session again(Database::open(path), "A");
    auto rows = again.execute("SELECT ID, QUEM FROM NORVA_PEC.VISITA").rows;
    ASSERT_EQ(rows.size(), 1u);
    // The accented text comes back as the same UTF-8 bytes after reopening.
    EXPECT_EQ(rows[0][1].bytes, "Ação");
}

} // namespace
