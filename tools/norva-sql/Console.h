#pragma once

#include "tools/norva-sql/CommandLine.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace norva::server {
class Session;
}

namespace norva::sqlconsole {

// Runs what the command line asks against one session and prints the results.
class Console {
public:
    // interactive: standard input is a terminal, so prompts are shown and errors do not end
    // the run.
    Console(CommandLine options, std::istream& in, std::ostream& out, std::ostream& err,
            bool interactive);
    ~Console();

    // The process exit status: 0 when everything ran, 1 after an error.
    int run();

private:
    bool initSchema();
    bool setRolePassword(const std::string& password);
    // quiet: no row counts (the embedded scripts); oneTransaction: commit once at the end,
    // much faster than a commit per row when loading data.
    bool runScriptText(std::string_view script, const std::string& source, bool quiet,
                       bool oneTransaction);
    bool runScriptFile(const std::string& path);
    bool runStatement(const std::string& text, const std::string& context = {}, bool quiet = false);
    bool readInput();

    CommandLine options_;
    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    bool interactive_;
    std::unique_ptr<server::Session> session_;
};

} // namespace norva::sqlconsole
