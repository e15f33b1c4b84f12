/*
 * Checks splitScript, which cuts a script into statements without their terminators. A plain
 * statement ends at a semicolon or a slash line outside literals and comments. An anonymous block
 * or stored unit runs to a line holding only a slash, or to the end of the script, and keeps its
 * inner semicolons. A table of cases drives one parameterised test that compares the whole
 * statement list. Two further tests split the embedded schema and demo scripts and check the shape
 * of every piece.
 */
#include "server/Scripts.h"
#include "server/Session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using norva::server::splitScript;
using ::testing::ElementsAreArray;

namespace {

// name also becomes the gtest case name through the lambda at the end of the instantiation, so it
// must be a valid identifier and unique.
struct SplitCase {
    const char* name;
    std::string script;
    std::vector<std::string> statements;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& os, const SplitCase& c) {
    return os << c.name;
}

class SplitScript : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitScript, GivesTheStatements) {
    EXPECT_THAT(splitScript(GetParam().script), ElementsAreArray(GetParam().statements));
}

// The body holds semicolons and a comment containing a semicolon, yet it is expected back as one
// piece. The unit keeps its final END P; because only the slash line ends it.
const std::string kPackage = "CREATE OR REPLACE PACKAGE BODY NORVA.P AS\n"
                             "  PROCEDURE X IS\n"
                             "  BEGIN\n"
                             "    NULL; -- keep;\n"
                             "  END X;\n"
                             "END P;";

// The cases cover several rules. Comments before a statement are dropped, while comments inside it
// are kept. A slash line after a plain statement either ends it or is ignored. A slash followed by
// more text on its line is division, not a terminator. Whitespace around a slash line is allowed.
// CREATE of a table whose name begins with PACKAGE is still plain. CRLF line endings stay inside a
// block.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitScript,
    ::testing::Values(
        SplitCase{"PlainStatementsLastWithoutSemicolon",
                  "SELECT 1 FROM DUAL;\nINSERT INTO T VALUES (1);  \n  DELETE T",
                  {"SELECT 1 FROM DUAL", "INSERT INTO T VALUES (1)", "DELETE T"}},
        SplitCase{"SemicolonsInsideLiteralsAndComments",
                  "SELECT 'a;b', 'it''s; x' \"C;D\" FROM DUAL -- tail; here\n"
                  "/* one; two */ WHERE 1 = 1;\n"
                  "SELECT q'[x';y]' FROM DUAL;",
                  {"SELECT 'a;b', 'it''s; x' \"C;D\" FROM DUAL -- tail; here\n"
                   "/* one; two */ WHERE 1 = 1",
                   "SELECT q'[x';y]' FROM DUAL"}},
        SplitCase{"CommentOnlyPiecesAndLeadingCommentsDropped",
                  "-- header; with semicolon\n/* block\n comment; */\n;\n"
                  "-- about T\nCREATE TABLE T (A NUMBER);\n-- trailing only\n",
                  {"CREATE TABLE T (A NUMBER)"}},
        SplitCase{"AnonymousBlocksRunToSlashLine",
                  "begin\n  x;\n  y;\nend;\n/\nDECLARE\n  v NUMBER;\nBEGIN\n  NULL;\nEND;\n /  \n"
                  "SELECT 2 FROM DUAL;",
                  {"begin\n  x;\n  y;\nend;", "DECLARE\n  v NUMBER;\nBEGIN\n  NULL;\nEND;",
                   "SELECT 2 FROM DUAL"}},
        SplitCase{"StoredUnitsRunToSlashLine",
                  "-- the package\n" + kPackage +
                      "\n/\ncreate function F return number is begin return 1; end;\n/\n"
                      "CREATE OR REPLACE TRIGGER T BEFORE INSERT ON X FOR EACH ROW BEGIN NULL; "
                      "END;\n/\nCREATE PROCEDURE P IS BEGIN NULL; END;\n/\n",
                  {kPackage, "create function F return number is begin return 1; end;",
                   "CREATE OR REPLACE TRIGGER T BEFORE INSERT ON X FOR EACH ROW BEGIN NULL; END;",
                   "CREATE PROCEDURE P IS BEGIN NULL; END;"}},
        SplitCase{"SlashLinesInsideBlockLiteralsDoNotEndIt",
                  "BEGIN\n  /* a comment\n/\n  */\n  x := '\n/\n';\nEND;\n/",
                  {"BEGIN\n  /* a comment\n/\n  */\n  x := '\n/\n';\nEND;"}},
        SplitCase{"LoneSlashAfterPlainStatementIgnored",
                  "CREATE ROLE R;\n/\nSELECT 10\n/ 2 FROM DUAL;\n/\n/\n",
                  {"CREATE ROLE R", "SELECT 10\n/ 2 FROM DUAL"}},
        SplitCase{"SlashLineEndsPlainStatementWithoutSemicolon",
                  "UPDATE T SET A = 1\n/\nSELECT 1 FROM DUAL",
                  {"UPDATE T SET A = 1", "SELECT 1 FROM DUAL"}},
        SplitCase{"CreateOfOtherObjectsIsPlain",
                  "CREATE TABLE PACKAGE_X (A NUMBER);\nCREATE INDEX I ON T (F(A));\n"
                  "CREATE SEQUENCE S;",
                  {"CREATE TABLE PACKAGE_X (A NUMBER)", "CREATE INDEX I ON T (F(A))",
                   "CREATE SEQUENCE S"}},
        SplitCase{"WindowsLineEndings",
                  "SELECT 1 FROM DUAL;\r\nBEGIN\r\n  NULL;\r\nEND;\r\n/\r\n",
                  {"SELECT 1 FROM DUAL", "BEGIN\r\n  NULL;\r\nEND;"}},
        SplitCase{"BlockWithoutSlashRunsToTheEnd",
                  "SELECT 1 FROM DUAL;\nBEGIN\n  NULL;\nEND;\n",
                  {"SELECT 1 FROM DUAL", "BEGIN\n  NULL;\nEND;"}},
        SplitCase{"EmptyScript", " \n-- nothing\n", {}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// The embedded scripts must come apart into statements the server can run one by one.
TEST(SplitEmbeddedScripts, SchemaGivesTablesAndWholeUnits) {
    // schemaScript() is split exactly as a user script would be, so each piece must run on its
    // own.
    auto pieces = splitScript(norva::server::schemaScript());
    ASSERT_FALSE(pieces.empty());
    int units = 0;
    for (const auto& p : pieces) {
        SCOPED_TRACE(p.substr(0, 80));
        // Every schema piece must be a CREATE or a COMMENT ON statement. Anything else means a
        // piece was cut at the wrong place.
        ASSERT_TRUE(p.starts_with("CREATE ") || p.starts_with("COMMENT ON "));
        // CREATE OR REPLACE marks a stored unit, whose piece must run through its last line, END
        // followed by a name and a semicolon.
        bool unit = p.starts_with("CREATE OR REPLACE ");
        if (unit) {
            ++units;
            EXPECT_THAT(p, ::testing::MatchesRegex("(.|\n)*\nEND [A-Z_]+;"));
        } else {
            // A plain piece holding a new line that starts with CREATE or COMMENT means a
            // terminator was missed and two statements merged.
            EXPECT_EQ(p.find("\nCREATE "), std::string::npos) << "swallowed the next statement";
            EXPECT_EQ(p.find("\nCOMMENT "), std::string::npos) << "swallowed the next statement";
        }
    }
    EXPECT_EQ(units, 8); // SO_NUMERO, SET_NLS_PARAMETERS, three packages with their bodies
}

TEST(SplitEmbeddedScripts, DemoDataIsInsertsThenCommit) {
    auto pieces = splitScript(norva::server::demoScript());
    // More than 100 pieces must come out, with every piece but the last an INSERT and the last a
    // COMMIT.
    ASSERT_GT(pieces.size(), 100u);
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        ASSERT_TRUE(pieces[i].starts_with("INSERT INTO ")) << pieces[i];
    EXPECT_EQ(pieces.back(), "COMMIT");
}

} // namespace
