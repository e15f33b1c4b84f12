// norva-sql: a console for the embedded database.

#include "tools/norva-sql/CommandLine.h"
#include "tools/norva-sql/Console.h"

#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    using namespace norva::sqlconsole;
    CommandLine options;
    try {
        // argv[0], the program name, is left out of the arguments.
        options = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::cerr << "norva-sql: " << e.what() << "\n\n" << CommandLine::usage();
        // Status 2 marks a usage error, apart from the 1 that Console::run returns after a
        // failure.
        return 2;
    }
    if (options.help) {
        std::cout << CommandLine::usage();
        return 0;
    }
    // Only a terminal on standard input gets prompts and keeps going after errors; piped input
    // stops at the first error.
    bool interactive = isatty(STDIN_FILENO) != 0;
    return Console(std::move(options), std::cin, std::cout, std::cerr, interactive).run();
}
