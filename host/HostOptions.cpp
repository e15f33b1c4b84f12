/*
 * Turns the host's command line into HostOptions and its help text. One set of file-scope option
 * definitions feeds both parse and usage through setUp, so the help always lists what parse
 * accepts. parse checks each option that is given and throws UsageError at the first bad one.
 * Options not given keep the values HostOptions starts with. The default database and plug-in
 * paths are separate functions that parse does not apply.
 */
#include "host/HostOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace norva::host {

namespace {

// parse tests isSet and reads values through these same objects, so a name changed here changes
// both the accepted option and its help line.
const QCommandLineOption dbOption(QStringLiteral("db"),
                                  QStringLiteral("Database file; created with demo data when "
                                                 "missing. Default: the user's data folder."),
                                  QStringLiteral("FILE"));
const QCommandLineOption languageOption(QStringLiteral("language"),
                                        QStringLiteral("1 Portuguese (default), 2 Spanish, "
                                                       "3 English."),
                                        QStringLiteral("1|2|3"));
const QCommandLineOption companyOption(QStringLiteral("company"),
                                       QStringLiteral("Company code of the session (default 1)."),
                                       QStringLiteral("N"));
const QCommandLineOption denyOption(QStringLiteral("deny"),
                                    QStringLiteral("Operations the register refuses, comma "
                                                   "separated: insert, update, delete."),
                                    QStringLiteral("LIST"));
const QCommandLineOption clockOption(QStringLiteral("clock-offset"),
                                     QStringLiteral("Minutes the server clock runs ahead of the "
                                                    "local one (negative: behind; default 0)."),
                                     QStringLiteral("MINUTES"));
const QCommandLineOption openOption(QStringLiteral("open"),
                                    QStringLiteral("Open the visitor register at start; with "
                                                   "modal the host quits when it closes."),
                                    QStringLiteral("modal|modeless"));
const QCommandLineOption pluginOption(QStringLiteral("plugin"),
                                      QStringLiteral("The plug-in library. Default: "
                                                     "../lib/libnorva_visitas.so beside the "
                                                     "program."),
                                      QStringLiteral("PATH"));
const QCommandLineOption userOption(QStringLiteral("user"),
                                    QStringLiteral("Database user of the session (default "
                                                   "PORTARIA)."),
                                    QStringLiteral("NAME"));
// Help is declared as an ordinary option: parse only records it in help and never prints or exits,
// which is left to the caller.
const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                    QStringLiteral("Show this help."));

void setUp(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("NORVA ERP gate host: opens the database, prepares the session and "
                       "loads the visitor register plug-in."));
    // Single-dash words count as long options, so -db x is read as --db x; a cluster such as -hx
    // is then one unknown option, not two.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({dbOption, languageOption, companyOption, denyOption, clockOption, openOption,
                       pluginOption, userOption, helpOption});
}

// Each validation failure leaves parse through this exception, so half-filled options are never
// returned.
[[noreturn]] void fail(const QString& message) {
    throw HostOptions::UsageError(message.toStdString());
}

int integerValue(const QCommandLineParser& parser, const QCommandLineOption& option) {
    // Trimmed, so ' 5 ' reads as 5, while the message quotes the value as typed. toInt also fails
    // past int range, so --company 3000000000 is refused rather than wrapped.
    QString text = parser.value(option).trimmed();
    bool ok = false;
    int value = text.toInt(&ok);
    if (!ok)
        fail(QStringLiteral("--%1: '%2' is not a whole number")
                 .arg(option.names().first(), parser.value(option)));
    return value;
}

QString nonEmpty(const QCommandLineParser& parser, const QCommandLineOption& option) {
    QString value = parser.value(option);
    // A value of spaces only counts as empty, yet the value is returned untrimmed; of its callers,
    // only the user option trims it afterwards.
    if (value.trimmed().isEmpty())
        fail(QStringLiteral("--%1 needs a value").arg(option.names().first()));
    return value;
}

} // namespace

HostOptions HostOptions::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    setUp(parser);
    // parse, not process: an unknown option or a missing value becomes a UsageError with Qt's
    // message instead of Qt printing and exiting.
    if (!parser.parse(arguments))
        fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));

    HostOptions o;
    o.help = parser.isSet(helpOption);
    if (parser.isSet(dbOption))
        o.db = nonEmpty(parser, dbOption);
    if (parser.isSet(pluginOption))
        o.plugin = nonEmpty(parser, pluginOption);
    if (parser.isSet(userOption))
        o.user = nonEmpty(parser, userOption).trimmed();
    if (parser.isSet(languageOption)) {
        o.session.language = integerValue(parser, languageOption);
        // Checked after the number itself, so '--language x' and '--language 4' fail with
        // different messages.
        if (o.session.language < 1 || o.session.language > 3)
            fail(QStringLiteral("--language: '%1' is not 1, 2 or 3")
                     .arg(parser.value(languageOption)));
    }
    if (parser.isSet(companyOption)) {
        o.session.company = integerValue(parser, companyOption);
        if (o.session.company < 1)
            fail(QStringLiteral("--company: '%1' is not a company code (1 or more)")
                     .arg(parser.value(companyOption)));
    }
    // Any whole number is accepted, negative included; Host::apply later turns the minutes into
    // days, e.g. 90 / 1440 = 0.0625.
    if (parser.isSet(clockOption))
        o.session.clockOffsetMinutes = integerValue(parser, clockOption);
    if (parser.isSet(denyOption)) {
        // Empty items are tolerated so that "--deny ''" means nothing denied.
        for (const QString& item : parser.value(denyOption).split(QLatin1Char(','))) {
            // Case and spaces are ignored, so 'Insert, DELETE' denies both. Flags are only ever
            // set, never cleared, so a repeated item changes nothing.
            QString word = item.trimmed().toLower();
            if (word == QLatin1String("insert"))
                o.session.denyInsert = true;
            else if (word == QLatin1String("update"))
                o.session.denyUpdate = true;
            else if (word == QLatin1String("delete"))
                o.session.denyDelete = true;
            else if (!word.isEmpty())
                fail(QStringLiteral("--deny: '%1' is not insert, update or delete")
                         .arg(item.trimmed()));
        }
    }
    if (parser.isSet(openOption)) {
        // An empty or blank value matches neither word and fails.
        QString mode = parser.value(openOption).trimmed().toLower();
        if (mode == QLatin1String("modal"))
            o.open = Open::Modal;
        else if (mode == QLatin1String("modeless"))
            o.open = Open::Modeless;
        else
            fail(QStringLiteral("--open: '%1' is not modal or modeless")
                     .arg(parser.value(openOption)));
    }
    return o;
}

QString HostOptions::usage() {
    // A fresh parser set up the same way, so usage needs no parsed arguments.
    QCommandLineParser parser;
    setUp(parser);
    // Without an application object Qt cannot name the program.
    return parser.helpText().replace(QStringLiteral("<executable_name>"),
                                     QStringLiteral("norva-host"));
}

QString HostOptions::defaultDatabasePath() {
    // AppDataLocation is derived from the application's organisation and name. The folder may not
    // exist yet; createDatabase in Host makes it with mkpath.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/norva.db");
}

QString HostOptions::defaultPluginPath() {
    // The path is relative to the executable's folder and normalised by cleanPath: a program in
    // /opt/norva/bin gives /opt/norva/lib/libnorva_visitas.so. applicationDirPath needs the
    // application object to exist.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../lib/libnorva_visitas.so"));
}

} // namespace norva::host
