/*
 * Implements Oracle datetime format models over day numbers. A model string is first cut into
 * tokens: quoted literals, runs of punctuation, and elements matched by the first fitting
 * spelling. parse walks those tokens along the input text, takes a bounded run of digits for each
 * element, then fills any missing year, month or day and converts the result with dayNumber.
 * format turns a day number into civil fields and writes each token in turn, and truncate rebuilds
 * a day number from the fields a unit keeps. Each failure throws OraError with Oracle's code, and
 * isModel simply reports whether tokenize throws.
 */
#include "server/functions/DateFormat.h"

#include "server/OraError.h"
#include "server/SqlFunctions.h"

#include <array>
#include <cctype>
#include <cmath>
#include <ctime>
#include <optional>
#include <vector>

namespace norva::server::datefmt {

namespace {

// HH maps to HH12, PM to AM and P.M. to AMDots, so one case covers each pair; FM and FX are
// modifiers that read or write no field.
enum class Element { DD, D, MM, YYYY, YY, RRRR, RR, HH12, HH24, MI, SS, AM, AMDots, FM, FX };

// A token is either a literal (quoted text or a punctuation run) or an element; element is read
// only when literal is false.
struct Token {
    bool literal = false;
    bool punctuation = false; // a literal made only of non-alphanumeric characters
    std::string text;         // literal text, or the element as written (for AM/am)
    Element element = Element::DD;
};

struct Spelling {
    std::string_view name;
    Element element;
};

// Longest spellings first so HH24 wins over HH and YYYY over YY.
constexpr std::array<Spelling, 18> kSpellings{{
    {"HH24", Element::HH24},
    {"HH12", Element::HH12},
    {"YYYY", Element::YYYY},
    {"RRRR", Element::RRRR},
    {"A.M.", Element::AMDots},
    {"P.M.", Element::AMDots},
    {"HH", Element::HH12},
    {"YY", Element::YY},
    {"RR", Element::RR},
    {"DD", Element::DD},
    {"MM", Element::MM},
    {"MI", Element::MI},
    {"SS", Element::SS},
    {"AM", Element::AM},
    {"PM", Element::AM},
    {"FM", Element::FM},
    {"FX", Element::FX},
    {"D", Element::D},
}};

// Bytes from 0x80 up count as alphanumeric, so UTF-8 characters are never taken as punctuation; in
// a model they must then match a spelling or raise ORA-01821.
bool isAlnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// ASCII case-insensitive prefix test; false when s is shorter than the prefix.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (upper(s[i]) != upper(prefix[i]))
            return false;
    return true;
}

// Raised for an unterminated quote, an unknown element in a model and an unknown TRUNC unit.
[[noreturn]] void notRecognized() {
    throw OraError(1821, "date format not recognized");
}

// Example: "DD/MM/YYYY HH24:MI" gives DD, "/", MM, "/", YYYY, " ", HH24, ":", MI. "DDD" becomes DD
// followed by D, since the table is probed in order.
std::vector<Token> tokenize(std::string_view model) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < model.size()) {
        const char c = model[i];
        if (c == '"') {
            const auto end = model.find('"', i + 1);
            if (end == std::string_view::npos)
                notRecognized();
            Token t;
            t.literal = true;
            t.text = std::string(model.substr(i + 1, end - i - 1));
            // Quoted text must later appear in the input as written (ignoring case); only
            // punctuation tokens match any separator.
            t.punctuation = false;
            tokens.push_back(std::move(t));
            i = end + 1;
            continue;
        }
        if (!isAlnum(c)) {
            Token t;
            t.literal = true;
            t.punctuation = true;
            // A punctuation run stops at a quote, so quoted text always starts its own token.
            while (i < model.size() && !isAlnum(model[i]) && model[i] != '"')
                t.text.push_back(model[i++]);
            tokens.push_back(std::move(t));
            continue;
        }
        bool found = false;
        for (const auto& s : kSpellings) {
            if (startsWithNoCase(model.substr(i), s.name)) {
                Token t;
                t.element = s.element;
                t.text = std::string(model.substr(i, s.name.size()));
                tokens.push_back(std::move(t));
                i += s.name.size();
                found = true;
                break;
            }
        }
        if (!found)
            notRecognized();
    }
    return tokens;
}

struct Today {
    int year;
    int month;
};

// Local current year and month; parse uses them for missing fields and for the YY and RR
// centuries.
Today today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1};
}

int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule; month must already be within 1..12.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// RR: a two-digit year lands in the century that keeps it within 50 years of today.
int rrYear(int twoDigits, int currentYear) {
    // Example with currentYear 2024: "30" gives 2030 and "75" gives 1975; with currentYear 2070:
    // "30" gives 2130 and "75" gives 2075.
    const int century = currentYear / 100 * 100;
    const int current = currentYear % 100;
    if (twoDigits < 50)
        return current < 50 ? century + twoDigits : century + 100 + twoDigits;
    return current < 50 ? century - 100 + twoDigits : century + twoDigits;
}

// Caps the digits each element takes, so fields may run together: "01022024" read with DD/MM/YYYY
// gives 01, 02, 2024.
std::size_t maxDigits(Element e) {
    switch (e) {
    case Element::D:
        return 1;
    case Element::YYYY:
    case Element::RRRR:
    case Element::RR:
    case Element::YY:
        return 4; // without FX a four-digit year is accepted for YY and RR too
    default:
        return 2;
    }
}

// Fields the text must reach; running out before one raises ORA-01840, while time fields and AM/PM
// may be absent.
bool isDateElement(Element e) {
    return e == Element::DD || e == Element::MM || e == Element::YYYY || e == Element::YY ||
           e == Element::RRRR || e == Element::RR || e == Element::D;
}

} // namespace

// Checks spellings only, not whether the elements make a sensible date.
bool isModel(std::string_view model) {
    try {
        tokenize(model);
        return true;
    } catch (const OraError&) {
        return false;
    }
}

double parse(std::string_view text, std::string_view model) {
    const auto tokens = tokenize(model);
    std::optional<int> year, month, day;
    int hour = 0, minute = 0, second = 0;
    bool twelveHour = false;
    // Empty when the text has no AM/PM, which later counts as AM.
    std::optional<bool> pm;
    const Today now = today();

    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
            ++pos;
    };
    skipBlanks();
    for (const Token& t : tokens) {
        if (pos >= text.size()) {
            // The text may stop early, but not before the date it names.
            if (!t.literal && isDateElement(t.element))
                throw OraError(1840, "input value not long enough for date format");
            continue;
        }
        // Skips any run of non-alphanumeric characters. Taking none is allowed only when a digit
        // follows (fields run together); a letter there raises ORA-01861.
        if (t.literal && t.punctuation) {
            const std::size_t start = pos;
            while (pos < text.size() && !isAlnum(text[pos]))
                ++pos;
            if (pos == start && !isDigit(text[pos]))
                throw OraError(1861, "literal does not match format string");
            continue;
        }
        if (t.literal) {
            if (!startsWithNoCase(text.substr(pos), t.text))
                throw OraError(1861, "literal does not match format string");
            pos += t.text.size();
            continue;
        }
        // FX does not make reading strict here; both modifiers are skipped.
        if (t.element == Element::FM || t.element == Element::FX)
            continue;
        // Either meridian spelling is accepted whatever the model wrote, and the first letter
        // decides PM.
        if (t.element == Element::AM || t.element == Element::AMDots) {
            const auto rest = text.substr(pos);
            std::size_t used = 0;
            if (startsWithNoCase(rest, "A.M.") || startsWithNoCase(rest, "P.M."))
                used = 4;
            else if (startsWithNoCase(rest, "AM") || startsWithNoCase(rest, "PM"))
                used = 2;
            if (used == 0)
                throw OraError(1855, "AM/A.M. or PM/P.M. required");
            pm = upper(rest[0]) == 'P';
            pos += used;
            continue;
        }

        // Blanks before each numeric field are skipped, so "1/ 2/2024" reads.
        skipBlanks();
        const std::size_t start = pos;
        const std::size_t limit = maxDigits(t.element);
        int value = 0;
        while (pos < text.size() && pos - start < limit && isDigit(text[pos]))
            value = value * 10 + (text[pos++] - '0');
        const std::size_t digits = pos - start;
        // With no digits: at the end of the text, a time field stays 0 and a date field raises
        // ORA-01840; any other character raises ORA-01858.
        if (digits == 0) {
            if (pos >= text.size()) {
                if (isDateElement(t.element))
                    throw OraError(1840, "input value not long enough for date format");
                continue;
            }
            throw OraError(1858, "a non-numeric character was found where a numeric was expected");
        }
        switch (t.element) {
        case Element::DD:
            // Only 1..31 is checked here; the check against the month's length waits until all
            // fields are read (ORA-01839).
            if (value < 1 || value > 31)
                throw OraError(1847, "day of month must be between 1 and last day of month");
            day = value;
            break;
        // The weekday is validated but does not affect the result.
        case Element::D:
            if (value < 1 || value > 7)
                throw OraError(1846, "not a valid day of the week");
            break;
        case Element::MM:
            if (value < 1 || value > 12)
                throw OraError(1843, "not a valid month");
            month = value;
            break;
        case Element::YYYY:
            year = value;
            break;
        case Element::RRRR:
        case Element::RR:
            // One or two digits go through rrYear; three or four are taken as written, so "2024"
            // under RR gives 2024.
            year = digits <= 2 ? rrYear(value, now.year) : value;
            break;
        case Element::YY:
            // Two digits land in the current century: in 2024, "99" gives 2099, where RR would
            // give 1999.
            year = digits <= 2 ? now.year / 100 * 100 + value : value;
            break;
        case Element::HH24:
            if (value > 23)
                throw OraError(1850, "hour must be between 0 and 23");
            hour = value;
            break;
        case Element::HH12:
            if (value < 1 || value > 12)
                throw OraError(1849, "hour must be between 1 and 12");
            hour = value;
            twelveHour = true;
            break;
        case Element::MI:
            if (value > 59)
                throw OraError(1851, "minutes must be between 0 and 59");
            minute = value;
            break;
        case Element::SS:
            if (value > 59)
                throw OraError(1852, "seconds must be between 0 and 59");
            second = value;
            break;
        default:
            break;
        }
        // A four-digit "0000" raises ORA-01841; "00" under YY or RR gives a nonzero year and
        // passes.
        if (year && *year == 0)
            throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
    }
    // Only trailing blanks may follow the last field; anything else raises ORA-01830.
    skipBlanks();
    if (pos < text.size())
        throw OraError(1830, "date format picture ends before converting entire input string");

    // With HH12: 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13. With HH24 plus PM, 12 is added
    // only below 12, so "13 PM" stays 13.
    if (twelveHour) {
        hour %= 12;
        if (pm.value_or(false))
            hour += 12;
    } else if (pm && *pm && hour < 12) {
        hour += 12;
    }
    // Example: the model "HH24:MI" with "10:30" gives 10:30 on the first day of the current month.
    const int y = year.value_or(now.year);
    const int m = month.value_or(now.month);
    const int d = day.value_or(1);
    if (d > daysInMonth(y, m))
        throw OraError(1839, "date not valid for month specified");
    return dayNumber(y, m, d, hour, minute, second);
}

std::string format(double value, std::string_view model) {
    const auto tokens = tokenize(model);
    int year, month, day, hour, minute, second;
    civilFromDayNumber(value, year, month, day, hour, minute, second);
    // Whole days after rounding to the second. Day 0 gives ((0+6)%7)+1 = 7, Saturday, and the
    // double modulo keeps negative day numbers within 1..7.
    const auto wholeDays = static_cast<long long>(std::floor(roundToSecond(value)));
    // 1899-12-30 was a Saturday; D counts Sunday as 1.
    const int weekday = static_cast<int>(((wholeDays + 6) % 7 + 7) % 7) + 1;

    bool fill = false;
    std::string out;
    // Pads with zeros to width unless FM is on. The sign goes before the padding, so -5 at width 4
    // gives "-0005".
    auto number = [&](int v, int width) {
        std::string s = std::to_string(v < 0 ? -v : v);
        if (!fill && static_cast<int>(s.size()) < width)
            s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
        if (v < 0)
            s.insert(0, 1, '-');
        out += s;
    };
    for (const Token& t : tokens) {
        if (t.literal) {
            out += t.text;
            continue;
        }
        switch (t.element) {
        case Element::FM:
            // FM toggles, so a second FM turns zero padding back on for the elements after it.
            fill = !fill;
            break;
        case Element::FX:
            break;
        case Element::DD:
            number(day, 2);
            break;
        case Element::D:
            number(weekday, 1);
            break;
        case Element::MM:
            number(month, 2);
            break;
        case Element::YYYY:
        case Element::RRRR:
            number(year, 4);
            break;
        case Element::YY:
        case Element::RR:
            // Always two digits in 0..99, even for negative years.
            number(((year % 100) + 100) % 100, 2);
            break;
        case Element::HH24:
            number(hour, 2);
            break;
        case Element::HH12:
            // Hour 0 is written 12 and hour 13 is written 01.
            number(hour % 12 == 0 ? 12 : hour % 12, 2);
            break;
        case Element::MI:
            number(minute, 2);
            break;
        case Element::SS:
            number(second, 2);
            break;
        case Element::AM:
        case Element::AMDots: {
            // Case follows the first letter as written in the model: "am" writes "pm" in the
            // afternoon and "A.M." writes "P.M."; a model spelling PM still writes AM in the
            // morning.
            const bool lower = std::islower(static_cast<unsigned char>(t.text[0])) != 0;
            std::string s = hour < 12 ? "AM" : "PM";
            if (t.element == Element::AMDots)
                s = s.substr(0, 1) + "." + s.substr(1) + ".";
            if (lower)
                for (char& c : s)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            out += s;
            break;
        }
        }
    }
    return out;
}

// Spaces are dropped and letters upper-cased, so "mm" and " MM " both work. The value is rounded
// to whole seconds first, so floor and the civil fields agree.
double truncate(double value, std::string_view unit) {
    std::string u;
    for (char c : unit)
        if (c != ' ')
            u.push_back(upper(c));
    const double exact = roundToSecond(value);
    int year, month, day, hour, minute, second;
    civilFromDayNumber(exact, year, month, day, hour, minute, second);
    if (u == "DD" || u == "DDD" || u == "J")
        return std::floor(exact);
    if (u == "MM" || u == "MON" || u == "MONTH" || u == "RM")
        return dayNumber(year, month, 1);
    if (u == "YYYY" || u == "YEAR" || u == "SYYYY" || u == "SYEAR" || u == "YYY" || u == "YY" ||
        u == "Y")
        return dayNumber(year, 1, 1);
    if (u == "HH" || u == "HH12" || u == "HH24")
        return dayNumber(year, month, day, hour);
    if (u == "MI")
        return dayNumber(year, month, day, hour, minute);
    notRecognized();
}

} // namespace norva::server::datefmt
