#pragma once

#include "host/PluginLibrary.h"
#include "host/SessionSettings.h"

#include <QString>

#include <memory>

namespace norva::server {
class Database;
class Session;
} // namespace norva::server

namespace norva::host {

// The ERP side of the plug-in contract: one database session, the settings made in it, the
// parameter rows left for the plug-in and the plug-in itself, called in the host's order.
// Failures are exceptions; the window above decides how to show them.
class Host {
public:
    // Opens the database, creating it with the schema and the demo data when the file does
    // not exist, and the host's session (auto-commit on).
    Host(const QString& databasePath, const QString& user);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    bool databaseCreated() const { return created_; }
    const QString& databasePath() const { return databasePath_; }
    const QString& user() const { return user_; }
    server::Session& session() { return *session_; }
    const SessionSettings& settings() const { return settings_; }

    // Clock offset, company and permission flags into the session.
    void apply(const SessionSettings& settings);
    // Replaces the parameter rows of the session-parameter table by fresh ones.
    void writeParameterRows();

    void loadPlugin(const QString& path); // throws PluginLibrary::LoadError
    bool pluginLoaded() const { return plugin_ != nullptr; }

    // The plug-in's exports. dbSync hands over the session as the plug-in finds it, so it
    // expects fresh parameter rows; synchronise writes them first.
    void dbSync();
    void synchronise();
    void openRegister(bool modal);

    // Applies changed settings. The plug-in takes language, company and flags over only at
    // DBSync, so a change of those writes fresh rows and synchronises again; a clock offset
    // is read by the server at each statement and needs no DBSync. Returns whether it did.
    bool change(const SessionSettings& settings);

    // LibExit, unload the plug-in, close the session. The session closes even when LibExit
    // fails; its error is thrown afterwards. Nothing of the plug-in is called again.
    void shutdown();

private:
    void requirePlugin() const;

    QString databasePath_;
    QString user_;
    bool created_ = false;
    SessionSettings settings_;
    std::shared_ptr<server::Database> database_;
    std::unique_ptr<server::Session> session_;
    std::unique_ptr<PluginLibrary> plugin_;
};

} // namespace norva::host
