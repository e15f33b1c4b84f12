// Variant conversions and the process-wide text formats of dates and numbers.

#include "db/ConversionError.h"
#include "db/FormatSettings.h"
#include "db/Variant.h"

#include <gtest/gtest.h>

#include <functional>

using namespace norva::db;

namespace {

// Adds the day number from encodeDate to the day fraction from encodeTime, giving the double that
// fromDateTime takes and toDateTime returns.
double date(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    return FormatSettings::encodeDate(y, m, d) + FormatSettings::encodeTime(h, n, s);
}

// Each case pairs a value with its toString text. Null gives "", whole floats drop their fraction,
// 0.1 + 0.2 prints as 0.3, -0.0 prints as 0, day 0 is 30/12/1899, and a date at midnight has no
// time part.
TEST(VariantTest, TextForms) {
    struct Case {
        Variant value;
        std::string text;
    } cases[] = {
        {Variant(), ""},
        {Variant(42), "42"},
        {Variant(2.5), "2.5"},
        {Variant(3.0), "3"},
        {Variant(0.1 + 0.2), "0.3"},
        {Variant(-0.0), "0"},
        {Variant("abc"), "abc"},
        {Variant::fromBool(true), "True"},
        {Variant::fromDateTime(0), "30/12/1899"},
        {Variant::fromDateTime(date(2024, 3, 5)), "05/03/2024"},
        {Variant::fromDateTime(date(2024, 3, 5, 14, 7, 9)), "05/03/2024 14:07:09"},
        {Variant::fromDateTime(date(2024, 3, 5, 0, 0, 1)), "05/03/2024 00:00:01"},
        // A time a hair short of a whole second still reads as that second.
        {Variant::fromDateTime(date(2024, 3, 5) + 10.0 / 24 - 1e-10), "05/03/2024 10:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.toString(), c.text);
}

TEST(VariantTest, ConversionsAndTheirFailures) {
    EXPECT_DOUBLE_EQ(Variant(" 12.5 ").toDouble(), 12.5);
    // Halves go to the even neighbour: 2.5 gives 2, while 3.5 gives 4.
    EXPECT_EQ(Variant(2.5).toInt(), 2) << "half to even";
    EXPECT_EQ(Variant(3.5).toInt(), 4);
    EXPECT_EQ(Variant("17").toInt(), 17);
    EXPECT_DOUBLE_EQ(Variant("05/03/2024 10:30").toDateTime(), date(2024, 3, 5, 10, 30));
    // A number converts to a date-time unchanged, as a day count.
    EXPECT_DOUBLE_EQ(Variant(45000.5).toDateTime(), 45000.5);
    EXPECT_TRUE(Variant("true").toBool());
    EXPECT_FALSE(Variant(0).toBool());
    EXPECT_TRUE(Variant("1").toBool());

    // Every lambda must throw ConversionError: any conversion of null, text that is not a number,
    // empty text, an impossible date such as 31 February, and a word that is not a boolean.
    std::function<void()> failing[] = {
        [] { (void)Variant().toDouble(); },      [] { (void)Variant().toInt(); },
        [] { (void)Variant().toDateTime(); },    [] { (void)Variant().toBool(); },
        [] { (void)Variant("12a").toDouble(); }, [] { (void)Variant("").toDouble(); },
        [] { (void)Variant("x").toInt(); },      [] { (void)Variant("31/02/2024").toDateTime(); },
        [] { (void)Variant("maybe").toBool(); },
    };
    for (auto& f : failing)
        EXPECT_THROW(f(), ConversionError);
}

TEST(VariantTest, Equality) {
    EXPECT_EQ(Variant(), Variant());
    // Numbers compare by value across integer and float. Text never equals a number, and a
    // date-time never equals a float of the same value.
    EXPECT_EQ(Variant(3), Variant(3.0));
    EXPECT_NE(Variant(), Variant(""));
    EXPECT_NE(Variant(), Variant(0));
    EXPECT_NE(Variant("3"), Variant(3));
    EXPECT_NE(Variant::fromDateTime(3), Variant(3.0));
    EXPECT_EQ(Variant::fromBlob("x"), Variant::fromBlob("x"));
}

TEST(FormatSettingsTest, DisplayFormatsAndSettings) {
    // current() is the process-wide setting. Format letters match in either case, and "mm" right
    // after an hour token means minutes, not the month.
    const auto& fs = FormatSettings::current();
    double t = date(2024, 12, 31, 7, 5, 3);
    EXPECT_EQ(fs.formatDateTime("HH:NN", t), "07:05");
    EXPECT_EQ(fs.formatDateTime("DD/MM/YYYY HH:NN", t), "31/12/2024 07:05");
    EXPECT_EQ(fs.formatDateTime("hh:mm", t), "07:05") << "m after an hour means minutes";
    EXPECT_EQ(fs.formatDateTime("d/m/yy 'às' h:n", t), "31/12/24 às 7:5");
    // Dates before day 0 count their time forward from midnight.
    EXPECT_EQ(fs.formatDateTime("dd/mm/yyyy hh:nn", -1.25), "29/12/1899 06:00");

    // A default-constructed FormatSettings is separate from current(). Its separators change only
    // its own output and parsing, so "1.5" no longer parses once the decimal separator is ','.
    FormatSettings custom;
    custom.dateSeparator = '-';
    custom.decimalSeparator = ',';
    EXPECT_EQ(custom.formatDateTime(custom.shortDateFormat, t), "31-12-2024");
    EXPECT_EQ(custom.floatToString(1.25), "1,25");
    double v = 0;
    EXPECT_TRUE(custom.parseFloat("1,5", v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_FALSE(custom.parseFloat("1.5", v));
    EXPECT_TRUE(custom.parseDateTime("01-02-2024", v));
    EXPECT_DOUBLE_EQ(v, date(2024, 2, 1));
}

} // namespace
