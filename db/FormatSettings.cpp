/*
 * Converts between day numbers and text, using the separators and formats held in the settings. A
 * day number counts whole days, with 1970-01-01 at 25569, and its fraction is the time of day, so
 * 25569.5 is noon on 1970-01-01. The calendar helpers work on days since 1970-01-01.
 */
#include "db/FormatSettings.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace norva::db {

namespace {

constexpr long long kMsPerDay = 86400000LL;
constexpr long long kUnixEpochDay = 25569; // 1970-01-01 as a day number

// Days since 1970-01-01 from a civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years start in March here: January and February count in the previous year, so the leap day
    // falls at the end of a year and needs no special case.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of daysFromCivil: splits the days into 400-year eras, then finds the year of the era,
// the day of the year and a March-based month. January and February are then moved into the
// following calendar year.
void civilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

std::string pad(int value, int width) {
    std::string s = std::to_string(value);
    while (static_cast<int>(s.size()) < width)
        s.insert(s.begin(), '0');
    return s;
}

// Reads an unsigned decimal number; false when no digit is there.
bool readNumber(std::string_view text, size_t& pos, int& value) {
    size_t start = pos;
    value = 0;
    // At most nine digits are read, so the value always fits in an int; any further digit is left
    // unread for the caller.
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) &&
           pos - start < 9) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    return pos > start;
}

void skipBlanks(std::string_view text, size_t& pos) {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
}

} // namespace

FormatSettings& FormatSettings::current() {
    static FormatSettings settings;
    return settings;
}

// Example: 1970-01-01 gives daysFromCivil 0, plus 25569, so 25569.0; 1970-01-02 gives 25570.0.
double FormatSettings::encodeDate(int year, int month, int day) {
    return static_cast<double>(
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
        kUnixEpochDay);
}

double FormatSettings::encodeTime(int hour, int minute, int second, int msec) {
    // Example: 12:30:00.000 is 45,000,000 ms of 86,400,000, so 0.5208333.
    return static_cast<double>(((hour * 60LL + minute) * 60 + second) * 1000 + msec) / kMsPerDay;
}

void FormatSettings::decodeDateTime(double dayNumber, int& year, int& month, int& day, int& hour,
                                    int& minute, int& second, int& msec) {
    // Before 1899-12-30 the fraction still counts forward from midnight of the whole day.
    double whole = std::trunc(dayNumber);
    // Example: -1.25 has whole part -1 and fraction 0.25, so it decodes to 1899-12-29 at 06:00,
    // not 18:00.
    long long ms = std::llround(std::fabs(dayNumber - whole) * kMsPerDay);
    long long days = static_cast<long long>(whole);
    // Rounding can reach a full day: a fraction of 0.9999999999 gives 86,400,000 ms, which becomes
    // 00:00 of the next day rather than hour 24.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        ++days;
    }
    civilFromDays(days - kUnixEpochDay, year, month, day);
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

std::string FormatSettings::formatDateTime(std::string_view format, double dayNumber) const {
    int y, mo, d, h, mi, s, ms;
    decodeDateTime(dayNumber, y, mo, d, h, mi, s, ms);
    std::string out;
    // An 'm' token means minutes when it follows an 'h' token with only separators or literal text
    // between them, because those leave this flag as it is; otherwise 'm' means month. So "hh:mm"
    // prints minutes and "mm/dd" prints the month.
    bool afterHour = false;
    size_t i = 0;
    auto run = [&](char c) {
        size_t n = 0;
        while (i + n < format.size() &&
               std::tolower(static_cast<unsigned char>(format[i + n])) == c)
            ++n;
        return n;
    };
    while (i < format.size()) {
        char raw = format[i];
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
        // Quoted text is copied without its quotes; a quote that is never closed takes the rest of
        // the format.
        if (raw == '"' || raw == '\'') {
            size_t end = format.find(raw, i + 1);
            if (end == std::string_view::npos)
                end = format.size();
            out.append(format.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // A token is a run of the same letter in either case, so "YYYY" and "yyyy" both give the
        // four-digit year, and "yy" gives the last two digits, as 70 for 1970.
        size_t n = run(c);
        switch (c) {
        case 'd':
            out += n >= 2 ? pad(d, 2) : std::to_string(d);
            afterHour = false;
            break;
        case 'y':
            out += n >= 3 ? pad(y, 4) : pad(y % 100, 2);
            afterHour = false;
            break;
        case 'm':
            if (afterHour)
                out += n >= 2 ? pad(mi, 2) : std::to_string(mi);
            else
                out += n >= 2 ? pad(mo, 2) : std::to_string(mo);
            afterHour = false;
            break;
        case 'h':
            out += n >= 2 ? pad(h, 2) : std::to_string(h);
            afterHour = true;
            break;
        case 'n':
            out += n >= 2 ? pad(mi, 2) : std::to_string(mi);
            afterHour = false;
            break;
        case 's':
            out += n >= 2 ? pad(s, 2) : std::to_string(s);
            afterHour = false;
            break;
        // Separators in the format print the configured characters, so "dd/mm/yyyy" with '.' as
        // dateSeparator gives 01.01.1970.
        case '/':
            out.append(n, dateSeparator);
            break;
        case ':':
            out.append(n, timeSeparator);
            break;
        default:
            out.append(format.substr(i, n ? n : 1));
            if (n == 0)
                n = 1;
            break;
        }
        i += n;
    }
    return out;
}

std::string FormatSettings::dateTimeToString(double dayNumber) const {
    std::string text = formatDateTime(shortDateFormat, dayNumber);
    int y, mo, d, h, mi, s, ms;
    decodeDateTime(dayNumber, y, mo, d, h, mi, s, ms);
    // Milliseconds alone do not add the time part. 25569.5 prints the short date plus the long
    // time; 25569.0 prints only the date.
    if (h || mi || s)
        text += " " + formatDateTime(longTimeFormat, dayNumber);
    return text;
}

std::string FormatSettings::floatToString(double value) const {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buffer[64];
    // Fifteen significant digits hide binary noise, so 0.1+0.2 prints as 0.3. Large values switch
    // to exponent form, as 1e+20.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text = buffer;
    if (text == "-0")
        text = "0";
    if (decimalSeparator != '.')
        for (char& c : text)
            if (c == '.')
                c = decimalSeparator;
    return text;
}

bool FormatSettings::parseFloat(std::string_view text, double& value) const {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    if (b == e)
        return false;
    std::string s(text.substr(b, e - b));
    bool digit = false;
    // With ',' as decimal separator, "1,5" parses as 1.5 and "1.5" is refused. Thousands
    // separators, any letter other than e, and words such as inf all fail the character check.
    for (char& c : s) {
        if (c == decimalSeparator)
            c = '.';
        else if (c == '.' && decimalSeparator != '.')
            return false;
        if (std::isdigit(static_cast<unsigned char>(c)))
            digit = true;
        else if (!std::strchr("+-.eE", c))
            return false;
    }
    if (!digit)
        return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod must consume the whole text, so "1e" or "1-2" fail even though each of their
    // characters passed the check.
    if (end != s.c_str() + s.size())
        return false;
    value = v;
    return true;
}

bool FormatSettings::parseDateTime(std::string_view text, double& dayNumber) const {
    size_t pos = 0;
    skipBlanks(text, pos);
    int parts[3];
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (pos >= text.size() || text[pos] != dateSeparator)
                return false;
            ++pos;
        }
        if (!readNumber(text, pos, parts[k]))
            return false;
    }
    // The order of day, month and year follows the short date format.
    int day = parts[0], month = parts[1], year = parts[2];
    // The order is taken from the first occurrence of each of d, m and y in shortDateFormat; if
    // any of them is missing, day-month-year is assumed. With "mm/dd/yyyy", "12/31/1970" gives
    // month 12 and day 31.
    std::string order;
    for (char c : shortDateFormat) {
        char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos)
            order += l;
    }
    if (order.size() == 3) {
        for (int k = 0; k < 3; ++k) {
            if (order[k] == 'd')
                day = parts[k];
            else if (order[k] == 'm')
                month = parts[k];
            else
                year = parts[k];
        }
    }
    // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950. Any year below 100,
    // including 0, is shifted.
    if (year < 100)
        year += year < 50 ? 2000 : 1900;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;
    double result = encodeDate(year, month, day);
    skipBlanks(text, pos);
    // Anything after the date must be a time: hours and minutes are required, seconds are
    // optional, and only blanks may follow. "1/1/1970 12" fails because the minutes are missing.
    if (pos < text.size()) {
        int h = 0, mi = 0, s = 0;
        if (!readNumber(text, pos, h) || pos >= text.size() || text[pos] != timeSeparator)
            return false;
        ++pos;
        if (!readNumber(text, pos, mi))
            return false;
        if (pos < text.size() && text[pos] == timeSeparator) {
            ++pos;
            if (!readNumber(text, pos, s))
                return false;
        }
        skipBlanks(text, pos);
        // Negative parts cannot occur because readNumber reads only digits, so only the upper
        // bounds are checked.
        if (pos != text.size() || h > 23 || mi > 59 || s > 59)
            return false;
        result += encodeTime(h, mi, s);
    }
    dayNumber = result;
    return true;
}

} // namespace norva::db
