#include "host/Host.h"

#include "server/Database.h"
#include "server/Scripts.h"
#include "server/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <stdexcept>
#include <string>

namespace norva::host {

using server::Bind;
using server::Value;

namespace {

void removeDatabaseFiles(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Builds the database beside its final name and renames it at the end, so a creation that
// fails half-way does not leave a file that the next start would take for a ready database.
void createDatabase(const QString& path) {
    QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        throw std::runtime_error(
            QStringLiteral("Cannot create the folder %1").arg(target.absolutePath()).toStdString());
    QString partial = target.absoluteFilePath() + QStringLiteral(".creating");
    removeDatabaseFiles(partial);
    try {
        auto db = server::Database::open(partial.toStdString());
        server::Session session(db, "NORVA");
        session.runScript(server::schemaScript());
        session.runScript(server::demoScript());
    } catch (...) {
        removeDatabaseFiles(partial);
        throw;
    }
    // The sessions are closed, so the write-ahead log is folded into the file by now.
    if (!QFile::rename(partial, target.absoluteFilePath())) {
        removeDatabaseFiles(partial);
        throw std::runtime_error(
            QStringLiteral("Cannot create the database file %1").arg(path).toStdString());
    }
}

Value flag(bool denied) {
    return denied ? Value::fromInt(1) : Value::null();
}

} // namespace

Host::Host(const QString& databasePath, const QString& user) : databasePath_(databasePath) {
    if (!QFileInfo::exists(databasePath)) {
        createDatabase(databasePath);
        created_ = true;
    }
    database_ = server::Database::open(databasePath.toStdString());
    session_ = std::make_unique<server::Session>(database_, user.toStdString());
    session_->setAutoCommit(true);
    user_ = QString::fromStdString(session_->user());
}

Host::~Host() {
    try {
        shutdown();
    } catch (...) {
        // The owner had its chance to call shutdown() and hear about it.
    }
}

void Host::apply(const SessionSettings& settings) {
    session_->execute("BEGIN NORVA.DEFINE_DESVIO_RELOGIO(:d); COMMIT; END;",
                      {{"d", Value::fromReal(settings.clockOffsetMinutes / 1440.0)}});
    session_->execute("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:e); END;",
                      {{"e", Value::fromInt(settings.company)}});
    session_->execute("BEGIN NORVA.PKG_NORVA.SET_NO_INSERT(:i); NORVA.PKG_NORVA.SET_NO_UPDATE(:u); "
                      "NORVA.PKG_NORVA.SET_NO_DELETE(:x); END;",
                      {{"i", flag(settings.denyInsert)},
                       {"u", flag(settings.denyUpdate)},
                       {"x", flag(settings.denyDelete)}});
    settings_ = settings;
}

void Host::writeParameterRows() {
    const std::pair<const char*, std::string> rows[] = {
        {"LANGUAGE", std::to_string(settings_.language)},
        {"SERVER NAME", databasePath_.toStdString()},
        {"USER NAME", session_->user()},
        {"DEFAULT COMPANY", std::to_string(settings_.company)},
    };
    session_->begin();
    try {
        // Rows a failed DBSync left behind would otherwise come back as duplicate lines.
        session_->execute("DELETE FROM NORVA.NORVA_SESSION WHERE NAME LIKE '*BDE*%'");
        long long order = 0;
        for (const auto& [name, value] : rows)
            session_->execute("INSERT INTO NORVA.NORVA_SESSION (NAME, C_VALUE, N_VALUE) "
                              "VALUES (:n, :c, :o)",
                              {{"n", Value::fromText(std::string("*BDE*") + name)},
                               {"c", Value::fromText(value)},
                               {"o", Value::fromInt(++order)}});
        session_->commit();
    } catch (...) {
        session_->rollback();
        throw;
    }
}

void Host::loadPlugin(const QString& path) {
    plugin_ = std::make_unique<PluginLibrary>(path);
}

void Host::requirePlugin() const {
    if (!plugin_)
        throw std::logic_error("no plug-in is loaded");
}

void Host::dbSync() {
    requirePlugin();
    plugin_->dbSync(session_->handle());
}

void Host::synchronise() {
    requirePlugin();
    writeParameterRows();
    dbSync();
}

void Host::openRegister(bool modal) {
    requirePlugin();
    plugin_->openRegister(modal);
}

bool Host::change(const SessionSettings& settings) {
    SessionSettings before = settings_;
    before.clockOffsetMinutes = settings.clockOffsetMinutes;
    bool resync = !(before == settings);
    apply(settings);
    if (resync && plugin_)
        synchronise();
    return resync;
}

void Host::shutdown() {
    std::string failure;
    if (plugin_) {
        // The error text is copied out: the exception's type may live in the library that is
        // about to be unloaded.
        try {
            plugin_->libExit();
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "LibExit failed with an unknown error";
        }
        plugin_.reset();
    }
    session_.reset();
    database_.reset();
    if (!failure.empty())
        throw std::runtime_error(failure);
}

} // namespace norva::host
