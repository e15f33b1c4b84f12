#pragma once

#include <QLibrary>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace norva::host {

// The visitor register plug-in, loaded by file name at run time, and its three exports.
// The calls pass the plug-in's exceptions through to the caller.
class PluginLibrary {
public:
    // A missing file, a library that does not load or a missing export; what() says which.
    class LoadError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    explicit PluginLibrary(const QString& path); // throws LoadError
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    void dbSync(void* databaseHandle);
    void openRegister(bool modal);
    void libExit();
    void unload();

    QString path() const { return library_.fileName(); }

private:
    using DBSyncFn = void (*)(std::intptr_t, void*, std::intptr_t);
    using OpenFn = void (*)(std::intptr_t, std::uint8_t);
    using ExitFn = void (*)();

    QLibrary library_;
    DBSyncFn dbSync_ = nullptr;
    OpenFn open_ = nullptr;
    ExitFn exit_ = nullptr;
};

} // namespace norva::host
