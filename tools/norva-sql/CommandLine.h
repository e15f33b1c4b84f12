#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace norva::sqlconsole {

// A command line that cannot be run; the console prints the message and the usage text.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The parsed arguments of norva-sql.
class CommandLine {
public:
    // One -e statement or one script file, kept in command-line order.
    struct Action {
        enum class Kind { Statement, ScriptFile };
        Kind kind = Kind::Statement;
        std::string text; // the statement, or the file's path
    };

    std::string db;
    std::string user = "NORVA";
    bool init = false;
    bool demo = false;
    bool csv = false;
    bool help = false;
    std::vector<Action> actions;

    // Throws UsageError.
    static CommandLine parse(const std::vector<std::string>& args);
    static std::string usage();
};

} // namespace norva::sqlconsole
