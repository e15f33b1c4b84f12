/*
 * Builds SQL text pieces: ASCII-only upper-casing that leaves every other byte alone, double- or
 * single-quoted literals with each embedded quote doubled, and the day count of a civil date.
 */
#include "server/translator/SqlText.h"

namespace norva::server::translator {

std::string SqlText::upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string SqlText::quoteIdent(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

std::string SqlText::quoteString(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

double SqlText::dayNumber(int year, int month, int day) {
    // Days from civil (proleptic Gregorian), shifted to the 1899-12-30 epoch.
    const int y = year - (month <= 2 ? 1 : 0);
    // Dividing y - 399 for negative years makes the division round down, keeping yoe in 0..399.
    // Worked value: 1970-01-01 gives doe 135080 and unixDays 0, so the result is 25569.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long unixDays = static_cast<long long>(era) * 146097 + doe - 719468;
    return static_cast<double>(unixDays + 25569);
}

} // namespace norva::server::translator
