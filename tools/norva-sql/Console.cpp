/*
 * Drives one norva-sql run: opens the database file and starts an autocommit session. It then
 * optionally creates the schema and loads demo data, runs the -e statements and script files in
 * order, and reads standard input only when nothing else was asked. Every statement goes through
 * runStatement, which executes it, prints results or row counts and reports errors; callers stop
 * at the first false. Scripts are cut with the server's script rules, and typed lines are
 * assembled into statements by StatementBuffer. run creates the session, so it must come before
 * any other method.
 */
#include "tools/norva-sql/Console.h"

#include "server/Database.h"
#include "server/OraError.h"
#include "server/Scripts.h"
#include "server/Session.h"
#include "tools/norva-sql/ResultPrinter.h"
#include "tools/norva-sql/StatementBuffer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace norva::sqlconsole {

namespace {

// Strips leading and trailing whitespace; all-space input yields an empty string.
std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return std::string(s.substr(b, e - b));
}

// The statement of one -e argument: a trailing ';' ends a SQL statement but is part of a
// PL/SQL block's END;, which the script rules tell apart.
std::string commandStatement(const std::string& text) {
    // With exactly one piece the splitter's own result is used. With zero or several pieces the
    // whole text is kept as one statement, only trimmed and stripped of one trailing ';'.
    auto pieces = server::splitScript(text);
    if (pieces.size() == 1)
        return pieces.front();
    std::string s = trimmed(text);
    if (!s.empty() && s.back() == ';')
        s.pop_back();
    return trimmed(s);
}

// Case-insensitive and tolerant of one trailing ';', so "Quit;" and "  EXIT " both end the
// session.
bool isQuitCommand(std::string_view line) {
    std::string s = trimmed(line);
    if (!s.empty() && s.back() == ';')
        s.pop_back();
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s == "exit" || s == "quit";
}

// Builds the label for error context: the first line with " ..." when more lines follow, then cut
// to 70 characters plus " ..." when still too long.
std::string firstLine(const std::string& s) {
    auto nl = s.find('\n');
    std::string line = nl == std::string::npos ? s : s.substr(0, nl) + " ...";
    return line.size() > 70 ? line.substr(0, 70) + " ..." : line;
}

} // namespace

Console::Console(CommandLine options, std::istream& in, std::ostream& out, std::ostream& err,
                 bool interactive)
    : options_(std::move(options)), in_(in), out_(out), err_(err), interactive_(interactive) {}

Console::~Console() = default;

int Console::run() {
    try {
        auto db = server::Database::open(options_.db);
        session_ = std::make_unique<server::Session>(db, options_.user);
        // Each statement outside an explicit transaction commits on its own; runScriptText opens a
        // transaction when it wants a single commit.
        session_->setAutoCommit(true);
    } catch (const std::exception& e) {
        err_ << "norva-sql: cannot open " << options_.db << ": " << e.what() << '\n';
        return 1;
    }

    // Schema creation runs before the demo data, and both run before the user's actions; a failure
    // in either ends the run with status 1.
    if (options_.init && !initSchema())
        return 1;
    if (options_.demo && !runScriptText(server::demoScript(), "demo data", true, true))
        return 1;

    for (const auto& action : options_.actions) {
        bool ok = action.kind == CommandLine::Action::Kind::Statement
                      ? runStatement(commandStatement(action.text))
                      : runScriptFile(action.text);
        if (!ok)
            return 1;
    }

    // --init or --demo alone only prepare the file.
    if (options_.actions.empty() && !options_.init && !options_.demo)
        return readInput() ? 0 : 1;
    return 0;
}

bool Console::initSchema() {
    // A second run would fail half-way on the first existing table; say so up front.
    try {
        // Probe query: success means the table exists. Any exception is taken as "not there yet"
        // and swallowed.
        session_->execute("SELECT COUNT(*) FROM NORVA_PEC.VISITANTE");
        err_ << "norva-sql: " << options_.db
             << " already holds the NORVA schema; --init only prepares a new database\n";
        return false;
    } catch (const std::exception&) {
    }
    if (!runScriptText(server::schemaScript(), "schema", true, false))
        return false;
    // An empty variable is treated like an unset one.
    if (const char* password = std::getenv("NORVA_ROLE_PASSWORD"); password && *password)
        return setRolePassword(password);
    return true;
}

bool Console::setRolePassword(const std::string& password) {
    // Quoted, so the password keeps its case and may hold any character but the quote.
    if (password.find('"') != std::string::npos || password.find('\n') != std::string::npos) {
        err_ << "norva-sql: NORVA_ROLE_PASSWORD may not contain a double quote or a line break\n";
        return false;
    }
    try {
        session_->execute("ALTER ROLE NORVA_USER IDENTIFIED BY \"" + password + "\"");
        return true;
    } catch (const std::exception& e) {
        // The server's text could quote the statement: never let the password through.
        std::string text = e.what();
        // Masks each occurrence of the password in the server's message before anything is
        // printed.
        for (auto at = text.find(password); at != std::string::npos; at = text.find(password))
            text.replace(at, password.size(), "***");
        err_ << text << "\nnorva-sql: the password of role NORVA_USER was not set\n";
        return false;
    }
}

bool Console::runScriptText(std::string_view script, const std::string& source, bool quiet,
                            bool oneTransaction) {
    auto statements = server::splitScript(script);
    // With oneTransaction the whole script shares one transaction. A failure rolls back every
    // statement run so far, and commit or rollback happens only while a transaction is still open.
    if (oneTransaction)
        session_->begin();
    for (std::size_t i = 0; i < statements.size(); ++i) {
        // Context reads like "schema, statement 3: CREATE TABLE ...", with statements counted from
        // 1.
        if (!runStatement(statements[i],
                          source + ", statement " + std::to_string(i + 1) + ": " +
                              firstLine(statements[i]),
                          quiet)) {
            if (oneTransaction && session_->inTransaction())
                session_->rollback();
            return false;
        }
    }
    if (oneTransaction && session_->inTransaction())
        session_->commit();
    return true;
}

bool Console::runScriptFile(const std::string& path) {
    // Binary mode keeps the file's bytes unchanged; the whole file is read into memory before
    // splitting.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        err_ << "norva-sql: cannot read " << path << '\n';
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return runScriptText(text.str(), path, false, false);
}

bool Console::runStatement(const std::string& text, const std::string& context, bool quiet) {
    // Empty text counts as success without touching the session.
    if (text.empty())
        return true;
    try {
        server::Result result = session_->execute(text);
        // quiet suppresses all output, query results included.
        if (quiet) {
        } else if (result.isQuery()) {
            if (options_.csv)
                ResultPrinter::printCsv(out_, result);
            else
                ResultPrinter::printTable(out_, result);
        } else if (!options_.csv && (result.kind == server::StatementKind::Insert ||
                                     result.kind == server::StatementKind::Update ||
                                     result.kind == server::StatementKind::Delete)) {
            out_ << result.rowsAffected << (result.rowsAffected == 1 ? " row" : " rows")
                 << " affected\n";
        }
        // Flushing out_ before anything goes to err_ keeps results and error messages in order
        // when both streams share a terminal.
        out_.flush();
        return true;
    } catch (const server::OraError& e) {
        out_.flush();
        err_ << e.what() << '\n';
    } catch (const std::exception& e) {
        out_.flush();
        err_ << "norva-sql: " << e.what() << '\n';
    }
    // Only script statements carry a context line; -e and typed statements report just the error.
    if (!context.empty())
        err_ << "  in " << context << '\n';
    err_.flush();
    return false;
}

// Interactive input keeps going after an error and only remembers it in ok. Piped input stops at
// the first failing statement.
bool Console::readInput() {
    StatementBuffer buffer;
    bool ok = true;
    std::string line;
    for (;;) {
        if (interactive_) {
            if (buffer.pendingLines() == 0) {
                out_ << "SQL> ";
            } else {
                char prompt[16];
                // The continuation prompt shows the number of the line being typed: with two lines
                // pending it prints "  3 ".
                std::snprintf(prompt, sizeof prompt, "%3d ", buffer.pendingLines() + 1);
                out_ << prompt;
            }
            out_.flush();
        }
        if (!std::getline(in_, line))
            break;
        // exit and quit are recognised only interactively and only at the start of a statement;
        // elsewhere the line goes to the buffer as SQL.
        if (interactive_ && buffer.pendingLines() == 0 && isQuitCommand(line))
            return ok;
        for (const auto& statement : buffer.addLine(line)) {
            if (!runStatement(statement)) {
                ok = false;
                if (!interactive_)
                    return false;
            }
        }
    }
    // Ends the last prompt's line so the shell prompt starts on a fresh line after end of input.
    if (interactive_)
        out_ << '\n';
    // Runs statements left at end of input without a terminator, such as a final "SELECT 1 FROM
    // DUAL".
    for (const auto& statement : buffer.finish()) {
        if (!runStatement(statement)) {
            ok = false;
            if (!interactive_)
                return false;
        }
    }
    return ok;
}

} // namespace norva::sqlconsole
