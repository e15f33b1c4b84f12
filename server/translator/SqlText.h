#pragma once

#include <string>
#include <string_view>

namespace norva::server::translator {

// Small text helpers shared by the translator's parts.
class SqlText {
public:
    // ASCII upper-casing: Oracle folds unquoted identifiers this way.
    static std::string upper(std::string_view s);
    // "name" with embedded quotes doubled.
    static std::string quoteIdent(std::string_view name);
    // 'text' with embedded quotes doubled.
    static std::string quoteString(std::string_view text);
    // Day number (1899-12-30 = 0) of a civil date.
    static double dayNumber(int year, int month, int day);
};

} // namespace norva::server::translator
