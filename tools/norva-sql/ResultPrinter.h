#pragma once

#include "server/Session.h"

#include <ostream>
#include <string>

namespace norva::sqlconsole {

// Writes query results for people (an aligned table) or for programs (CSV).
class ResultPrinter {
public:
    // One value as text: numbers as Oracle writes them, dates as dd/mm/yyyy with the time
    // when it is not midnight, blobs by their size, null as nothing.
    static std::string cellText(const server::Value& value, server::ColumnType type);

    // Header, a rule, the rows and a row count. Numeric columns are right-aligned.
    static void printTable(std::ostream& out, const server::Result& result);

    // RFC 4180: a header row with the column names as the server reports them, CRLF line ends,
    // fields quoted when they hold a comma, a quote or a line break.
    static void printCsv(std::ostream& out, const server::Result& result);
};

} // namespace norva::sqlconsole
