#pragma once

#include "server/Session.h"

#include <string>
#include <vector>

namespace norva::servertest {

// One block of a dialect case file: a statement and what it must give.
struct DialectCase {
    enum class Kind {
        StatementOk,    // runs without error
        StatementError, // fails with errorCode, and its message holds errorText
        Query,          // returns header and rows
        Malformed,      // the block could not be read: problem says why
    };

    std::string file; // file name, e.g. nulls.test
    int line = 0;     // line of the keyword
    size_t index = 0; // position of the block in its file
    std::string name; // test name: file stem, line and first words
    Kind kind = Kind::StatementOk;
    std::string sql; // the statement lines joined by line breaks
    server::Binds binds;
    int errorCode = 0; // 0: any error will do
    std::string errorText;
    bool rowSort = false;          // compare rows as a sorted set
    std::string header;            // column names joined by |
    std::vector<std::string> rows; // each row's cells joined by |
    std::string knownFault;        // non-empty: the server is known to get this wrong; skipped
    std::string problem;
};

} // namespace norva::servertest
