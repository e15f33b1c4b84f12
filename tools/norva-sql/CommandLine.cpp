/*
 * Turns the argument list into a CommandLine in one left-to-right pass, then requires a database
 * file unless help was asked for. Options that take a value read the next argument through a
 * shared helper. -e statements and bare arguments (script paths) go into one action list, in
 * command-line order. Any problem throws UsageError, which the caller turns into a message
 * followed by the usage text.
 */
#include "tools/norva-sql/CommandLine.h"

namespace norva::sqlconsole {

CommandLine CommandLine::parse(const std::vector<std::string>& args) {
    CommandLine cl;
    // Moves i past the value so the loop skips it. When the option is the last argument, as in
    // args {"--db"}, i + 1 equals size and this throws.
    auto value = [&](std::size_t& i) -> const std::string& {
        if (i + 1 >= args.size())
            throw UsageError("option " + args[i] + " needs a value");
        return args[++i];
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--db") {
            cl.db = value(i);
        } else if (a == "--user") {
            cl.user = value(i);
            if (cl.user.empty())
                throw UsageError("--user needs a name");
        } else if (a == "--init") {
            cl.init = true;
        } else if (a == "--demo") {
            cl.demo = true;
        } else if (a == "--csv") {
            cl.csv = true;
        } else if (a == "-e") {
            cl.actions.push_back({Action::Kind::Statement, value(i)});
        } else if (a == "-h" || a == "--help") {
            cl.help = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError("unknown option " + a);
        } else {
            cl.actions.push_back({Action::Kind::ScriptFile, a});
        }
    }
    // --help lifts the --db requirement, so "norva-sql -h" works without a file.
    if (!cl.help && cl.db.empty())
        throw UsageError("--db FILE is required");
    return cl;
}

std::string CommandLine::usage() {
    return "usage: norva-sql --db FILE [--user NAME] [--init] [--demo] [--csv] [-e STATEMENT]... "
           "[SCRIPT.sql]...\n"
           "\n"
           "  --db FILE      the embedded database file (created when missing)\n"
           "  --user NAME    session user (default NORVA)\n"
           "  --init         create the module's schema objects in FILE; the role password\n"
           "                 is taken from NORVA_ROLE_PASSWORD when that is set\n"
           "  --demo         load the demo data\n"
           "  --csv          print query results as CSV (RFC 4180)\n"
           "  -e STATEMENT   run one statement\n"
           "  SCRIPT.sql     run the statements of a script (';' ends SQL, a '/' line ends "
           "PL/SQL)\n"
           "\n"
           "Statements and scripts run in the order given. Without any, statements are read\n"
           "from standard input.\n";
}

} // namespace norva::sqlconsole
