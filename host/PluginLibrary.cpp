/*
 * Loads the plug-in from an absolute path, resolves its three exports into typed function pointers
 * and forwards each call through them. After unload the pointers are null, and each forwarding
 * call throws std::logic_error instead of calling into the unloaded library. The destructor
 * unloads too, so the library stays loaded no longer than this object.
 */
#include "host/PluginLibrary.h"

#include <QFileInfo>

namespace norva::host {

PluginLibrary::PluginLibrary(const QString& path) {
    QFileInfo file(path);
    if (!file.exists())
        throw LoadError(QStringLiteral("Plug-in not found: %1").arg(path).toStdString());
    // The full path, so QLibrary does not go looking for other names.
    library_.setFileName(file.absoluteFilePath());
    if (!library_.load())
        throw LoadError(QStringLiteral("Cannot load the plug-in %1: %2")
                            .arg(path, library_.errorString())
                            .toStdString());
    // A missing export unloads the library before throwing: the constructor does not finish, so
    // the destructor will not run to unload it.
    auto resolve = [this, &path](const char* name) {
        QFunctionPointer f = library_.resolve(name);
        if (!f) {
            library_.unload();
            throw LoadError(QStringLiteral("The plug-in %1 does not export %2")
                                .arg(path, QLatin1String(name))
                                .toStdString());
        }
        return f;
    };
    dbSync_ = reinterpret_cast<DBSyncFn>(resolve("DBSync"));
    open_ = reinterpret_cast<OpenFn>(resolve("EX_F_Visita"));
    exit_ = reinterpret_cast<ExitFn>(resolve("LibExit"));
}

PluginLibrary::~PluginLibrary() {
    unload();
}

namespace {

void requireLoaded(bool loaded) {
    if (!loaded)
        throw std::logic_error("the plug-in is no longer loaded");
}

} // namespace

void PluginLibrary::dbSync(void* databaseHandle) {
    requireLoaded(dbSync_ != nullptr);
    // The first and last arguments are always 0; only the database handle varies.
    dbSync_(0, databaseHandle, 0);
}

void PluginLibrary::openRegister(bool modal) {
    requireLoaded(open_ != nullptr);
    // modal is passed to the plug-in as a byte, 1 or 0.
    open_(0, modal ? 1 : 0);
}

void PluginLibrary::libExit() {
    requireLoaded(exit_ != nullptr);
    exit_();
}

void PluginLibrary::unload() {
    if (library_.isLoaded())
        library_.unload();
    dbSync_ = nullptr;
    open_ = nullptr;
    exit_ = nullptr;
}

} // namespace norva::host
