/*
 * Tests the SQL date functions through SqlEval and checks day-number conversions directly. A day
 * number counts days from 1899-12-30 as 0, with the time of day as the fraction: 45721 is
 * 2025-03-05 and .5 is noon. The tests check the calendar across the epoch, round trips, rounding
 * to whole seconds, lenient TO_DATE parsing, two-digit years, errors, DATE conversion, TO_CHAR and
 * TRUNC.
 */
#include "Cases.h"

#include "server/SqlFunctions.h"

#include <array>
#include <cstdio>
#include <string>

using norva::server::civilFromDayNumber;
using norva::server::dayNumber;
using norva::server::roundToSecond;

namespace {

// Formats all six fields with zero padding, so year 1 reads 0001 and compares as plain text.
std::string civil(double value) {
    int y, m, d, h, mi, s;
    civilFromDayNumber(value, y, m, d, h, mi, s);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, h, mi, s);
    return buf;
}

// Renders a TO_DATE result as text so the table reads as dates.
std::string asText(const char* toDate) {
    return std::string("ora_to_char_date(") + toDate + ", 'DD/MM/YYYY HH24:MI:SS')";
}

} // namespace

TEST(DayNumbers, MatchTheCalendarOnBothSidesOfTheEpoch) {
    struct Day {
        int y, m, d;
        double expected;
    };
    // Example: 1900-01-01 is 2 because the epoch 1899-12-30 is 0. The days before it count
    // negative, down to -693593 for 0001-01-01.
    for (const Day& c : {Day{1899, 12, 30, 0}, Day{1900, 1, 1, 2}, Day{1900, 3, 1, 61},
                         Day{2000, 2, 29, 36585}, Day{2025, 3, 5, 45721}, Day{1600, 1, 1, -109571},
                         Day{1, 1, 1, -693593}, Day{9999, 12, 31, 2958465}}) {
        EXPECT_EQ(dayNumber(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d, h, mi, s;
        civilFromDayNumber(c.expected, y, m, d, h, mi, s);
        EXPECT_EQ((std::array{y, m, d, h, mi, s}), (std::array{c.y, c.m, c.d, 0, 0, 0}));
    }
    // Linear across zero: noon of the day before the epoch is -0.5, and floor() is its day.
    EXPECT_EQ(dayNumber(1899, 12, 29, 12), -0.5);
    EXPECT_EQ(civil(-0.5), "1899-12-29 12:00:00");
    // 0.75 of a day is 18 hours, so the time reads 18:00 on the day -109571 names.
    EXPECT_EQ(civil(-109571 + 0.75), "1600-01-01 18:00:00");
}

TEST(DayNumbers, RoundTripEveryFewDaysWithTimes) {
    for (long day = -700000; day < 3000000; day += 997) {
        // In C++, % keeps the sign of a negative day, so adding 86400 and taking % again gives 0
        // to 86399. Example: -700000 % 86400 is -8800, and (-8800 + 86400) % 86400 is 77600.
        const int second = static_cast<int>(day % 86400 + 86400) % 86400;
        const double value = day + second / 86400.0;
        int y, m, d, h, mi, s;
        civilFromDayNumber(value, y, m, d, h, mi, s);
        // The value is compared after rounding to a whole second, because the fraction second /
        // 86400.0 is not exact in a double.
        ASSERT_EQ(dayNumber(y, m, d, h, mi, s), roundToSecond(value)) << day;
        ASSERT_EQ(h * 3600 + mi * 60 + s, second) << day;
    }
}

TEST(DayNumbers, RoundToTheNearestSecond) {
    // 0.99999 of a day is 86399.136 s, which rounds to 23:59:59. 0.999999 is 86399.914 s, which
    // rounds to 86400 and so to the next midnight.
    EXPECT_EQ(civil(0.99999), "1899-12-30 23:59:59");
    EXPECT_EQ(civil(0.999999), "1899-12-31 00:00:00");
    EXPECT_EQ(civil(45721 + 0.4999999), "2025-03-05 12:00:00");
    // The added 0.4 s rounds away, leaving exactly noon.
    EXPECT_EQ(roundToSecond(45721.5 + 0.4 / 86400), 45721.5);
}

// TO_DATE without FX (Oracle's string-to-date rules): any non-alphanumeric character matches
// the model's punctuation, punctuation may go when the fields have all their digits, leading
// zeros may go, trailing time fields may go.
TEST(DateFunctions, ToDateReadsLeniently) {
    expectCases({
        {"ora_to_date('05/03/2025', 'DD-MM-YYYY')", "45721.0"},
        {asText("ora_to_date('05/03/2025', 'DD-MM-YYYY')"), "'05/03/2025 00:00:00'"},
        {asText("ora_to_date('5.3.2025', 'DD/MM/YYYY')"), "'05/03/2025 00:00:00'"},
        {asText("ora_to_date('05032025', 'DD/MM/YYYY')"), "'05/03/2025 00:00:00'"},
        {asText("ora_to_date('05/03/2025 7:5', 'DD/MM/YYYY HH24:MI:SS')"), "'05/03/2025 07:05:00'"},
        {asText("ora_to_date('05/03/2025 23:59:59')"), "'05/03/2025 23:59:59'"},
        {asText("ora_to_date('2025-03-05 12:00 pm', 'yyyy-mm-dd hh:mi am')"),
         "'05/03/2025 12:00:00'"},
        {asText("ora_to_date('2025-03-05 12:30 AM', 'YYYY-MM-DD HH12:MI AM')"),
         "'05/03/2025 00:30:00'"},
        {asText("ora_to_date('2025-03-05 01:30 P.M.', 'YYYY-MM-DD HH:MI A.M.')"),
         "'05/03/2025 13:30:00'"},
        {asText("ora_to_date('on 05/03/2025', '\"on\" DD/MM/YYYY')"), "'05/03/2025 00:00:00'"},
        {asText("ora_to_date('29/02/2024', 'DD/MM/YYYY')"), "'29/02/2024 00:00:00'"},
        {asText("ora_to_date('05/03/25', 'DD/MM/YYYY')"), "'05/03/0025 00:00:00'"},
        {asText("ora_to_date('05/03/2025', 'DD/MM/RR')"), "'05/03/2025 00:00:00'"},
        {"ora_to_date('05/03/2025', 'DD/MM/YYYY', 'NLS_DATE_LANGUAGE = PORTUGUESE')", "45721.0"},
        {"ora_to_date(NULL, 'DD/MM/YYYY')", "NULL"},
        {"ora_to_date('', 'DD/MM/YYYY')", "NULL"},
    });
}

// RR puts a two-digit year within 50 years of today; YY keeps today's century.
TEST(DateFunctions, TwoDigitYearsFollowToday) {
    SqlEval eval;
    // substr(1, 4) skips the opening quote of the rendered text, such as '2025'.
    const int year = std::stoi(eval("strftime('%Y', 'now', 'localtime')").substr(1, 4));
    const int century = year / 100 * 100;
    auto yearOf = [&](const std::string& call) {
        return std::stoi(eval("ora_to_char_date(" + call + ", 'YYYY')").substr(1, 4));
    };
    // Example for 2025: century 2000 and 25 < 50, so RR gives 2010 for 10 and 1990 for 90, while
    // YY gives 2090.
    const int low = century + 10; // 10 and 90 fall on either side of the RR pivot
    const int rrLow = year % 100 < 50 ? low : low + 100;
    const int rrHigh = year % 100 < 50 ? century - 100 + 90 : century + 90;
    EXPECT_EQ(yearOf("ora_to_date('01/01/10', 'DD/MM/RR')"), rrLow);
    EXPECT_EQ(yearOf("ora_to_date('01/01/90', 'DD/MM/RR')"), rrHigh);
    EXPECT_EQ(yearOf("ora_to_date('01/01/90', 'DD/MM/RRRR')"), rrHigh);
    EXPECT_EQ(yearOf("ora_to_date('01/01/90', 'DD/MM/YY')"), century + 90);
}

// Each case expects the error's code as the rendering, not a value.
TEST(DateFunctions, ToDateErrorsCarryOracleCodes) {
    expectCases({
        {"ora_to_date('32/01/2025', 'DD/MM/YYYY')", "ORA-01847"},
        {"ora_to_date('00/01/2025', 'DD/MM/YYYY')", "ORA-01847"},
        {"ora_to_date('31/04/2025', 'DD/MM/YYYY')", "ORA-01839"},
        {"ora_to_date('29/02/2025', 'DD/MM/YYYY')", "ORA-01839"},
        {"ora_to_date('01/13/2025', 'DD/MM/YYYY')", "ORA-01843"},
        {"ora_to_date('01/01/2025 24:00', 'DD/MM/YYYY HH24:MI')", "ORA-01850"},
        {"ora_to_date('01/01/2025 13:00', 'DD/MM/YYYY HH:MI')", "ORA-01849"},
        {"ora_to_date('01/01/2025 10:60', 'DD/MM/YYYY HH24:MI')", "ORA-01851"},
        {"ora_to_date('01/01/2025 10:00:60')", "ORA-01852"},
        {"ora_to_date('01a01a2025', 'DD/MM/YYYY')", "ORA-01861"},
        {"ora_to_date('at 01/01/2025', '\"on\" DD/MM/YYYY')", "ORA-01861"},
        {"ora_to_date('ab/01/2025', 'DD/MM/YYYY')", "ORA-01858"},
        {"ora_to_date('01/01/2025x', 'DD/MM/YYYY')", "ORA-01830"},
        {"ora_to_date('01/01/2025 10', 'DD/MM/YYYY')", "ORA-01830"},
        {"ora_to_date('01/01', 'DD/MM/YYYY')", "ORA-01840"},
        {"ora_to_date('01/01/2025', 'DD/MON/YYYY')", "ORA-01821"},
        {"ora_to_date('01/01/2025', 'DD/MM/YYYY \"x')", "ORA-01821"},
        {"ora_to_date('01/01/0000', 'DD/MM/YYYY')", "ORA-01841"},
    });
}

// Values stored into or compared with a DATE: day numbers to whole seconds, the session's
// DD/MM/YYYY [HH24:MI[:SS]] text, other text ORA-01861.
TEST(DateFunctions, OraDateConvertsForDateColumns) {
    // The first case adds 0.4 s to noon and expects it rounded to 45721.5.
    expectCases({
        {"ora_date(45721.5 + 0.4 / 86400)", "45721.5"},
        {"ora_date(45721)", "45721.0"},
        {"ora_date('05/03/2025')", "45721.0"},
        {"ora_date('05/03/2025 12:00')", "45721.5"},
        {"ora_date('2025-03-05')", "ORA-01861"},
        {"ora_date('hoje')", "ORA-01861"},
        {"ora_date('31/02/2025')", "ORA-01839"},
        {"ora_date(NULL)", "NULL"},
        {"ora_date('')", "NULL"},
    });
}

// TO_CHAR of a date: DD/MM/YYYY by default, numeric elements, punctuation and "text";
// unknown elements ORA-01821. ora_to_char with a date model formats day numbers too.
TEST(DateFunctions, ToCharWritesDates) {
    // D counts Sunday as 1. Day 0, 1899-12-30, was a Saturday and gives 7; 45721, a Wednesday,
    // gives 4; and -1, a Friday, gives 6.
    expectCases({
        {"ora_to_char_date(45721.75)", "'05/03/2025'"},
        {"ora_to_char_date(45721.75, 'DD/MM/YYYY HH24:MI:SS')", "'05/03/2025 18:00:00'"},
        {"ora_to_char_date(45721.75, 'HH:MI PM')", "'06:00 PM'"},
        {"ora_to_char_date(45721.25, 'hh12 am')", "'06 am'"},
        {"ora_to_char_date(45721, 'YYMMDD')", "'250305'"},
        {"ora_to_char_date(45721, 'FMDD/MM/YYYY')", "'5/3/2025'"},
        {"ora_to_char_date(45721, '\"dia\" DD \"de\" YYYY')", "'dia 05 de 2025'"},
        {"ora_to_char_date(45721, 'D')", "'4'"},
        {"ora_to_char_date(0, 'D')", "'7'"},
        {"ora_to_char_date(-1, 'D DD/MM/YYYY')", "'6 29/12/1899'"},
        {"ora_to_char_date(45721, 'DD/MON/YYYY')", "ORA-01821"},
        {"ora_to_char_date('05/03/2025 10:00', 'HH24')", "'10'"},
        {"ora_to_char_date(NULL)", "NULL"},
        {"ora_to_char_date(1e999)", "ORA-01841"},
        {"ora_to_char(45721.5, 'DD/MM/YYYY HH24:MI')", "'05/03/2025 12:00'"},
        {"ora_to_char(45721.5, 'XX')", "ORA-01481"},
    });
}

// TRUNC(date) floors to the unit, also before 1899 where day numbers are negative.
TEST(DateFunctions, TruncFloorsToTheUnit) {
    // TRUNC floors rather than cutting toward zero, so -0.25, six in the evening of 1899-12-29,
    // becomes -1.0.
    expectCases({
        {"ora_trunc_date(45721.75)", "45721.0"},
        {"ora_trunc_date(-0.25)", "-1.0"},
        {"ora_to_char_date(ora_trunc_date(45721.75, 'MM'), 'DD/MM/YYYY HH24:MI')",
         "'01/03/2025 00:00'"},
        {"ora_to_char_date(ora_trunc_date(45721.75, 'month'), 'DD/MM/YYYY')", "'01/03/2025'"},
        {"ora_to_char_date(ora_trunc_date(45721.75, 'YEAR'), 'DD/MM/YYYY')", "'01/01/2025'"},
        {"ora_to_char_date(ora_trunc_date(-109571 + 45.5, 'YYYY'), 'DD/MM/YYYY')", "'01/01/1600'"},
        {"ora_to_char_date(ora_trunc_date(45721.77, 'HH24'), 'HH24:MI:SS')", "'18:00:00'"},
        {"ora_trunc_date(45721.75, 'XX')", "ORA-01821"},
        {"ora_trunc_date(NULL)", "NULL"},
    });
}
