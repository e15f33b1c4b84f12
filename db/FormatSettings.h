#pragma once

#include <string>
#include <string_view>

namespace norva::db {

// Process-wide text formats for dates, times and numbers: the one place where a value's
// default text form is decided. Formats use the tokens d, dd, m, mm, yy, yyyy, h, hh,
// n, nn, s, ss (case-insensitive; m right after an hour token means minutes); '/' and ':'
// stand for the date and time separators, text in quotes is copied as it stands.
class FormatSettings {
public:
    std::string shortDateFormat = "dd/mm/yyyy";
    std::string longTimeFormat = "hh:nn:ss";
    char dateSeparator = '/';
    char timeSeparator = ':';
    char decimalSeparator = '.';

    static FormatSettings& current();

    // Day number (1899-12-30 = 0, fraction = time of day) written with a format.
    std::string formatDateTime(std::string_view format, double dayNumber) const;
    // Short date, followed by a blank and the long time when the time is not 00:00:00.
    std::string dateTimeToString(double dayNumber) const;
    // Numbers without trailing zeros (15 significant digits).
    std::string floatToString(double value) const;

    // "d/m/y" with an optional " h:n[:s]"; false when the text is no valid date.
    bool parseDateTime(std::string_view text, double& dayNumber) const;
    // A decimal number with optional sign and exponent, blanks around allowed.
    bool parseFloat(std::string_view text, double& value) const;

    // Calendar helpers on day numbers.
    static double encodeDate(int year, int month, int day);
    static double encodeTime(int hour, int minute, int second, int msec = 0);
    static void decodeDateTime(double dayNumber, int& year, int& month, int& day, int& hour,
                               int& minute, int& second, int& msec);
};

} // namespace norva::db
