// Runs the built norva-host offscreen against the fake plug-in, as a script would.

#include "server/Database.h"
#include "server/Session.h"

#include "tests/support/ProcessText.h"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// status stays -1 unless the process exited normally, for example when a signal ended it.
struct Outcome {
    int status = -1;
    std::string err;
    std::vector<std::string> calls; // what the fake plug-in recorded
};

class NorvaHost : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "norva-host-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A hung host (an error box nobody closes) fails the run instead of the whole suite.
    Outcome run(const std::string& args) const {
        // The old log is removed so that calls holds only what this run recorded.
        fs::path log = dir_ / "calls.txt", err = dir_ / "stderr.txt";
        fs::remove(log);
        // Qt draws offscreen, XDG_DATA_HOME moves the default data folder into the test directory,
        // and timeout bounds a hung run. stdin is empty and stdout is dropped, so only stderr is
        // kept. args goes in unquoted, so callers quote any path themselves.
        std::string cmd =
            "QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=" + shellQuoted((dir_ / "data").string()) +
            " NORVA_FAKE_PLUGIN_LOG=" + shellQuoted(log.string()) + " timeout 60 " +
            shellQuoted(NORVA_BINARY_DIR "/bin/norva-host") + " --plugin " +
            shellQuoted(NORVA_BINARY_DIR "/lib/libnorva_fake_plugin.so") + " " + args +
            " < /dev/null > /dev/null 2> " + shellQuoted(err.string());
        // system returns a wait status, which WIFEXITED and WEXITSTATUS decode.
        int raw = std::system(cmd.c_str());
        Outcome r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = readFile(err);
        std::istringstream lines(readFile(log));
        for (std::string line; std::getline(lines, line);)
            r.calls.push_back(line);
        return r;
    }

    fs::path dir_;
};

// Any kind other than Integer is read through real, so a count held as a real still gives a whole
// number.
long long count(norva::server::Session& s, const std::string& sql) {
    auto r = s.execute(sql);
    const auto& v = r.rows.at(0).at(0);
    return v.kind == norva::server::Value::Kind::Integer ? v.integer
                                                         : static_cast<long long>(v.real);
}

TEST_F(NorvaHost, ModalRunCreatesTheDatabaseAndCallsTheExportsInOrder) {
    // The folder does not exist yet and has a blank in its name: the host must create it, and
    // shellQuoted keeps the path a single argument.
    fs::path db = dir_ / "new folder" / "norva.db";
    Outcome r = run("--db " + shellQuoted(db.string()) +
                    " --open modal --language 3 --company 2 --deny insert,delete"
                    " --clock-offset 90 --user guarita");
    ASSERT_EQ(r.status, 0) << r.err;
    // Options reach the plug-in as parameter rows and as session state. The user is upper-cased,
    // insert and delete are denied as "flags 1 null 1", and the clock runs 90 minutes off.
    EXPECT_THAT(r.calls, ElementsAre("DBSync live", "row *BDE*LANGUAGE=3 #1",
                                     "row *BDE*SERVER NAME=" + db.string() + " #2",
                                     "row *BDE*USER NAME=GUARITA #3",
                                     "row *BDE*DEFAULT COMPANY=2 #4", "user GUARITA", "company 2",
                                     "flags 1 null 1", "clock 90", "EX_F_Visita 1", "LibExit"));

    ASSERT_TRUE(fs::exists(db));
    // No ".creating" file is left once the database is complete.
    EXPECT_FALSE(fs::exists(db.string() + ".creating"));
    auto database = norva::server::Database::open(db.string());
    norva::server::Session s(database);
    // The new database already holds visitor rows.
    EXPECT_GT(count(s, "SELECT COUNT(*) FROM NORVA_PEC.VISITANTE"), 0);
}

TEST_F(NorvaHost, SecondRunKeepsTheDataResetsTheSessionAndDropsStaleRows) {
    // With no --db, the database goes under XDG_DATA_HOME in NORVA/norva-host.
    fs::path db = dir_ / "data" / "NORVA" / "norva-host" / "norva.db";
    ASSERT_EQ(run("--open modal --clock-offset -30 --deny update").status, 0);
    ASSERT_TRUE(fs::exists(db)) << "the default database is in the user's data folder";
    {
        auto database = norva::server::Database::open(db.string());
        norva::server::Session s(database);
        s.setAutoCommit(true);
        // A stale parameter row that the next DBSync must not show.
        s.execute("INSERT INTO NORVA.NORVA_SESSION (NAME, C_VALUE, N_VALUE) "
                  "VALUES ('*BDE*LEFT OVER', 'x', 0)");
        // A row that must survive the second run.
        s.execute("INSERT INTO NORVA.LOG_NORVA (USUARIO, FORM, ACTION) "
                  "VALUES ('T', 'KEEP', 'X')");
    }
    Outcome r = run("--open modal");
    ASSERT_EQ(r.status, 0) << r.err;
    // The first run's settings are gone, so the defaults are back, and the stale row is absent
    // from the listed rows.
    EXPECT_THAT(r.calls,
                ElementsAre("DBSync live", "row *BDE*LANGUAGE=1 #1",
                            "row *BDE*SERVER NAME=" + db.string() + " #2",
                            "row *BDE*USER NAME=PORTARIA #3", "row *BDE*DEFAULT COMPANY=1 #4",
                            "user PORTARIA", "company 1", "flags null null null", "clock 0",
                            "EX_F_Visita 1", "LibExit"));
    auto database = norva::server::Database::open(db.string());
    norva::server::Session s(database);
    EXPECT_EQ(count(s, "SELECT COUNT(*) FROM NORVA.LOG_NORVA WHERE FORM = 'KEEP'"), 1);
}

TEST_F(NorvaHost, BadOptionsExitWithStatusTwoBeforeAnythingRuns) {
    // A bad value, an unknown deny word and an unknown option each end with status 2, a
    // "norva-host: " message, no plug-in call and no data folder created.
    for (const char* args : {"--language 7", "--deny everything", "--frobnicate"}) {
        Outcome r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_THAT(r.err, HasSubstr("norva-host: ")) << args;
        EXPECT_THAT(r.calls, IsEmpty()) << args;
        EXPECT_FALSE(fs::exists(dir_ / "data")) << args;
    }
}

} // namespace
