// Edit masks: what is stored for what the edit shows, what is shown for a stored value, and
// the mask handed to QLineEdit.

#include "ui/MaskedText.h"

#include <gtest/gtest.h>

using norva::ui::MaskedText;

// valueFromText drops blanks, and drops literals when the second field is 0. '>' upper-cases and
// '<' lower-cases. With 1 literals are kept, but an all-blank text still gives "".
TEST(MaskedText, StoresWithoutLiteralsAndBlanksInUpperCase) {
    struct Case {
        const char* mask;
        const char* shown;
        const char* stored;
    } cases[] = {
        {">ccc-999;0;_", "abc-123", "ABC123"},
        {">ccc-999;0;_", "ab_-12_", "AB12"},
        {">ccc-999;0;_", "___-___", ""},
        {">ccc-9c99;0;_", "abc-1d23", "ABC1D23"},
        {">ccc-9c99;0;_", "ABC-1D2_", "ABC1D2"},
        {"999.999.999-99;1;_", "123.456.789-01", "123.456.789-01"},
        {"999.999.999-99;1;_", "___.___.___-__", ""},
        {"<LL;0; ", "AB", "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.shown);
        EXPECT_EQ(MaskedText(QString::fromUtf8(c.mask)).valueFromText(QString::fromUtf8(c.shown)),
                  QString::fromUtf8(c.stored));
    }
}

// textFromValue puts the value into the non-literal positions, accepts a value that already has
// its literals, and pads with the blank: "7" in "99:99" shows "7_:__".
TEST(MaskedText, ShowsStoredValuesAroundTheLiterals) {
    struct Case {
        const char* mask;
        const char* stored;
        const char* shown;
    } cases[] = {
        {">ccc-999;0;_", "ABC123", "ABC-123"},
        {">ccc-999;0;_", "ABC-123", "ABC-123"}, // a value stored with its dash
        {">ccc-9c99;0;_", "abc1d23", "ABC-1D23"},
        {">ccc-999;0;_", "", "___-___"},
        {"99:99;1;_", "7", "7_:__"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.stored);
        EXPECT_EQ(MaskedText(QString::fromUtf8(c.mask)).textFromValue(QString::fromUtf8(c.stored)),
                  QString::fromUtf8(c.shown));
    }
}

// The QLineEdit mask gets 'x' for 'c', loses the literal-storage field and keeps the blank after
// ';'. A mask without fields stores literals and blanks with '_'; its leading '!' is not passed
// on.
TEST(MaskedText, ReadsTheThreeFieldsAndTranslatesForQLineEdit) {
    MaskedText plate(QStringLiteral(">ccc-9c99;0;_"));
    EXPECT_FALSE(plate.storesLiterals());
    EXPECT_EQ(plate.blank(), QLatin1Char('_'));
    EXPECT_EQ(plate.inputMask(), QStringLiteral(">xxx-9x99;_"));

    MaskedText defaults(QStringLiteral("!99/99/9999"));
    EXPECT_TRUE(defaults.storesLiterals());
    EXPECT_EQ(defaults.inputMask(), QStringLiteral("99/99/9999;_"));

    // Characters with a meaning to QLineEdit are escaped when they are literals here.
    EXPECT_EQ(MaskedText(QStringLiteral("\\A-00;1;*")).inputMask(), QStringLiteral("\\A-00;*"));
    // An empty mask passes text through as typed.
    EXPECT_TRUE(MaskedText().isEmpty());
    EXPECT_EQ(MaskedText().valueFromText(QStringLiteral("as typed")), QStringLiteral("as typed"));
}
