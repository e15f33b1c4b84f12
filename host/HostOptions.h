#pragma once

#include "host/SessionSettings.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace norva::host {

// The command line of norva-host.
struct HostOptions {
    enum class Open { None, Modal, Modeless };

    // A bad option or value; what() is the message for the user.
    class UsageError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    QString db;     // empty: defaultDatabasePath()
    QString plugin; // empty: defaultPluginPath()
    QString user = QStringLiteral("PORTARIA");
    SessionSettings session;
    Open open = Open::None;
    bool help = false;

    bool operator==(const HostOptions&) const = default;

    // arguments[0] is the program. Throws UsageError.
    static HostOptions parse(const QStringList& arguments);
    static QString usage();

    // Both need the application object.
    static QString defaultDatabasePath();
    static QString defaultPluginPath();
};

} // namespace norva::host
