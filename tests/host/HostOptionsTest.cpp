// The host's command line: what each option sets, and the messages of bad ones.

#include "host/HostOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using norva::host::HostOptions;
using ::testing::HasSubstr;

namespace {

// Puts a program name first, as argv has it, so the given strings are the arguments that follow
// it.
QStringList command(const std::vector<std::string>& args) {
    QStringList list{QStringLiteral("norva-host")};
    for (const auto& a : args)
        list << QString::fromStdString(a);
    return list;
}

// Each argument goes in single quotes after a blank, so empty or blank values stay visible in a
// failure: {"--deny", ""} prints " '--deny' ''".
std::string joined(const std::vector<std::string>& args) {
    std::string s;
    for (const auto& a : args)
        s += " '" + a + "'";
    return s;
}

// Each case states only what differs from a default HostOptions. Together the cases cover "--name
// value" and "--name=value", a leading "+" on the offset, mixed-case mode names, and deny lists
// with blanks or a trailing comma.
TEST(HostOptions, ValidCommandLines) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(HostOptions&)> expect; // applied to the defaults
    };
    const Case cases[] = {
        {{}, [](HostOptions&) {}},
        {{"--db", "/tmp/x y/norva.db", "--plugin", "/opt/p.so", "--user", "guarita"},
         [](HostOptions& o) {
             o.db = "/tmp/x y/norva.db";
             o.plugin = "/opt/p.so";
             o.user = "guarita";
         }},
        {{"--language", "3", "--company", "12", "--clock-offset", "-200", "--open", "modal"},
         [](HostOptions& o) {
             o.session.language = 3;
             o.session.company = 12;
             o.session.clockOffsetMinutes = -200;
             o.open = HostOptions::Open::Modal;
         }},
        {{"--clock-offset=+45", "--open=Modeless", "--language=2"},
         [](HostOptions& o) {
             o.session.clockOffsetMinutes = 45;
             o.open = HostOptions::Open::Modeless;
             o.session.language = 2;
         }},
        {{"--deny", "insert,delete"},
         [](HostOptions& o) { o.session.denyInsert = o.session.denyDelete = true; }},
        {{"--deny", " Update , insert,"},
         [](HostOptions& o) { o.session.denyUpdate = o.session.denyInsert = true; }},
        {{"--deny", ""}, [](HostOptions&) {}},
        {{"--help"}, [](HostOptions& o) { o.help = true; }},
    };
    for (const auto& c : cases) {
        HostOptions expected;
        c.expect(expected);
        HostOptions got;
        // ASSERT ends the test at the first case whose parse throws, naming that case's arguments.
        ASSERT_NO_THROW(got = HostOptions::parse(command(c.args))) << joined(c.args);
        // The comparison goes through HostOptions' operator==, so every field a case did not
        // mention must still hold its default.
        EXPECT_TRUE(got == expected) << joined(c.args);
    }
}

TEST(HostOptions, DefaultsNameUserPortariaAndNoDenial) {
    HostOptions o = HostOptions::parse(command({}));
    EXPECT_EQ(o.user, "PORTARIA");
    EXPECT_EQ(o.session.language, 1);
    EXPECT_EQ(o.session.company, 1);
    EXPECT_FALSE(o.session.denyInsert || o.session.denyUpdate || o.session.denyDelete);
    EXPECT_EQ(o.session.clockOffsetMinutes, 0);
    EXPECT_EQ(o.open, HostOptions::Open::None);
}

TEST(HostOptions, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each expected message only has to appear inside what(). The out-of-range offset therefore
    // checks just the "is not a whole number" part and not the echoed value.
    const Case cases[] = {
        {{"--language", "4"}, "--language: '4' is not 1, 2 or 3"},
        {{"--language", "pt"}, "--language: 'pt' is not a whole number"},
        {{"--company", "0"}, "--company: '0' is not a company code"},
        {{"--company", "12a"}, "--company: '12a' is not a whole number"},
        {{"--clock-offset", "1.5"}, "--clock-offset: '1.5' is not a whole number"},
        {{"--clock-offset", "99999999999"}, "is not a whole number"},
        {{"--deny", "insert,drop"}, "--deny: 'drop' is not insert, update or delete"},
        {{"--open", "maybe"}, "--open: 'maybe' is not modal or modeless"},
        {{"--user", " "}, "--user needs a value"},
        {{"--db", ""}, "--db needs a value"},
        {{"--db"}, "Missing value after '--db'"},
        {{"--bogus"}, "Unknown option 'bogus'"},
        {{"norva.db"}, "unexpected argument 'norva.db'"},
    };
    for (const auto& c : cases) {
        try {
            HostOptions::parse(command(c.args));
            // Reaching this line means parse accepted a command line it should have rejected.
            ADD_FAILURE() << "accepted:" << joined(c.args);
        } catch (const HostOptions::UsageError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << joined(c.args);
        }
    }
}

} // namespace
