// Runs the built norva-sql the way an administrator or the demo set-up does.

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
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// status holds the exit code only when the process exited normally, and -1 otherwise (for example
// a signal, or a shell that could not be started). out and err hold everything the run wrote.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Each test gets its own fresh temporary directory with the database file inside it, so no test
// sees another's schema or data.
class NorvaSql : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the trailing XXXXXX in place, so it needs the mutable buffer of a
        // std::string. If it fails, the ASSERT ends SetUp and the test before any path is used.
        std::string pattern = (fs::temp_directory_path() / "norva-sql-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        db_ = dir_ / "norva.db";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(dir_, ec);
    }

    // args are passed to the shell as they stand (quote them with shellQuoted()); stdin is empty
    // unless given.
    Outcome run(const std::string& args, const std::string& input = {},
                const std::string& env = {}) const {
        // Output is captured through files instead of pipes. Each run rewrites all three files, so
        // an Outcome reflects only its own invocation.
        fs::path in = dir_ / "stdin.txt", out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        // The stdin file is written even when input is empty. The program then meets end of input
        // at once instead of reading the test runner's own standard input.
        std::ofstream(in, std::ios::binary) << input;
        // env is a prefix of shell assignments such as NAME=value, so those variables apply to
        // this single command only. The binary path comes from a build-time macro.
        std::string cmd = env + " " + shellQuoted(NORVA_BINARY_DIR "/bin/norva-sql") + " " + args +
                          " < " + shellQuoted(in.string()) + " > " + shellQuoted(out.string()) +
                          " 2> " + shellQuoted(err.string());
        int raw = std::system(cmd.c_str());
        Outcome r;
        // std::system returns a wait status, not an exit code. For example exit(2) yields status
        // 2, while termination by a signal yields -1.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readFile(out);
        r.err = readFile(err);
        return r;
    }

    // Gives the option and quoted database path that every run prepends to its arguments.
    std::string db() const { return "--db " + shellQuoted(db_.string()); }

    // Creates the schema and loads the demo data into this test's database. Most tests start from
    // that state.
    void initDemo() const {
        Outcome r = run(db() + " --init --demo");
        ASSERT_EQ(r.status, 0) << r.err;
    }

    fs::path dir_;
    fs::path db_;
};

// Three -e statements run in order within one invocation. CSV output writes a header line before
// each result and ends rows with CRLF, so each line read by getline keeps a trailing carriage
// return.
TEST_F(NorvaSql, InitAndDemoThenCsvQueries) {
    initDemo();
    Outcome r =
        run(db() + " --csv" + " -e " +
            shellQuoted("SELECT RAZAO_SOCIAL, CODIGO_EMPRESA \"Código\" FROM NORVA_FIS.EMPRESA "
                        "WHERE CODIGO_EMPRESA IN (1, 2) ORDER BY CODIGO_EMPRESA;") +
            " -e " +
            shellQuoted("SELECT COUNT(*) PENDENTES_HOJE FROM NORVA_PEC.VISITANTE "
                        "WHERE HORA_SAIDA IS NULL AND DATA = TRUNC(SYSDATE)") +
            " -e " + shellQuoted("SELECT 'a,b' \"X,Y\", NULL N FROM DUAL"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::istringstream lines(r.out);
    std::string line;
    std::vector<std::string> got;
    while (std::getline(lines, line))
        got.push_back(line);
    // 7 lines come from 3 header lines, the 2 company rows, the one count row and the one literal
    // row.
    ASSERT_EQ(got.size(), 7u) << r.out;
    EXPECT_EQ(got[0], "RAZAO_SOCIAL,Código\r");
    EXPECT_EQ(got[1], "Frigorífico Norva S.A.,1\r");
    EXPECT_EQ(got[2], "Açougue Central Ltda,2\r");
    EXPECT_EQ(got[3], "PENDENTES_HOJE\r");
    // The demo dates follow the day it was loaded: today has visits still inside.
    EXPECT_GT(std::atoi(got[4].c_str()), 0) << got[4];
    // A header holding a comma is quoted. In the next row the NULL column prints as an empty field
    // after the last comma.
    EXPECT_EQ(got[5], "\"X,Y\",N\r");
    EXPECT_EQ(got[6], "\"a,b\",\r");
}

// A second --init exits with 1. The count of 5 companies afterwards shows the demo rows survived.
TEST_F(NorvaSql, InitRefusesADatabaseThatHasTheSchema) {
    initDemo();
    Outcome r = run(db() + " --init");
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("already holds the NORVA schema"));
    Outcome count =
        run(db() + " --csv -e " + shellQuoted("SELECT COUNT(*) N FROM NORVA_FIS.EMPRESA"));
    EXPECT_EQ(count.out, "N\r\n5\r\n") << "the refused run must leave the data alone";
}

// Init takes the role password from an environment variable, and this test checks that it appears
// in neither output stream. SET ROLE then succeeds only with that same password; a different one
// fails with ORA-01979 and exit status 1.
TEST_F(NorvaSql, RolePasswordComesFromTheEnvironmentAndIsNeverShown) {
    Outcome init = run(db() + " --init", {}, "NORVA_ROLE_PASSWORD=Segredo42");
    ASSERT_EQ(init.status, 0) << init.err;
    EXPECT_THAT(init.out + init.err, Not(HasSubstr("Segredo42")));

    Outcome ok =
        run(db() + " -e " + shellQuoted("SET ROLE NORVA_USER IDENTIFIED BY \"Segredo42\""));
    EXPECT_EQ(ok.status, 0) << ok.err;
    Outcome wrong = run(db() + " -e " + shellQuoted("SET ROLE NORVA_USER IDENTIFIED BY \"outra\""));
    EXPECT_EQ(wrong.status, 1);
    EXPECT_THAT(wrong.err, HasSubstr("ORA-01979"));
}

// The failing first statement ends the process. The second -e never runs, so its column name never
// reaches stdout.
TEST_F(NorvaSql, ErrorGoesToStderrAndStopsTheRun) {
    initDemo();
    Outcome r = run(db() + " -e " + shellQuoted("SELECT * FROM NORVA.NAO_EXISTE") + " -e " +
                    shellQuoted("SELECT 1 DEPOIS FROM DUAL"));
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("ORA-00942"));
    EXPECT_THAT(r.out, Not(HasSubstr("DEPOIS")));
}

// A script path given as a positional argument runs in one session. The block ended by its slash
// line sets the company to 3, and the later query reads 3 back. Output uses the default table
// format: the UPDATE reports a row count and numbers are right-aligned.
TEST_F(NorvaSql, ScriptFileRunsInOneSessionWithTableOutput) {
    initDemo();
    fs::path script = dir_ / "ajuste.sql";
    std::ofstream(script) << "-- company of the session, then a change and a query\n"
                             "BEGIN\n"
                             "  NORVA.PKG_NORVA.SET_EMPRESA(3);\n"
                             "END;\n"
                             "/\n"
                             "UPDATE NORVA_FIS.EMPRESA SET RAZAO_SOCIAL = 'Curtume São João S.A.'\n"
                             " WHERE CODIGO_EMPRESA = 4;\n"
                             "SELECT NORVA.PKG_NORVA.GET_EMPRESA EMPRESA, RAZAO_SOCIAL\n"
                             "  FROM NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 4;\n";
    Outcome r = run(db() + " " + shellQuoted(script.string()));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1 row affected\n"
                     "EMPRESA  RAZAO_SOCIAL\n"
                     "-------  ---------------------\n"
                     "      3  Curtume São João S.A.\n"
                     "(1 row)\n");
}

// The first statement ends with a semicolon and the block with a slash line. The last statement
// has no terminator and runs at end of input. All three share one session, so B reads back the
// company set by the block.
TEST_F(NorvaSql, StandardInputRunsStatementsAsTheyComplete) {
    initDemo();
    Outcome r = run(db() + " --csv", "SELECT 1 A\n  FROM DUAL;\n"
                                     "BEGIN\n  NORVA.PKG_NORVA.SET_EMPRESA(2);\nEND;\n/\n"
                                     "SELECT NORVA.PKG_NORVA.GET_EMPRESA B FROM DUAL\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // No prompts: standard input is not a terminal.
    EXPECT_EQ(r.out, "A\r\n1\r\nB\r\n2\r\n");
}

// Output of the statement before the error is already written. The third statement never runs.
TEST_F(NorvaSql, StandardInputStopsAtTheFirstError) {
    initDemo();
    Outcome r = run(db() + " --csv", "SELECT 1 A FROM DUAL;\nSELECT X FROM NORVA_PEC.VISITANTE;\n"
                                     "SELECT 2 B FROM DUAL;\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("ORA-00904"));
    EXPECT_EQ(r.out, "A\r\n1\r\n");
}

// Three usage errors: no arguments at all, --db without a value, and an unknown option. Each must
// exit with 2 and print the usage line.
TEST_F(NorvaSql, UsageErrorsExitWithTwo) {
    for (const std::string& args : std::vector<std::string>{"", "--db", db() + " --bogus"}) {
        Outcome r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_THAT(r.err, HasSubstr("usage: norva-sql")) << args;
    }
}

} // namespace
