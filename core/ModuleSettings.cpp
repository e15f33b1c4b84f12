/*
 * Builds the module's connection settings: each value comes from its environment variable when
 * that is set, else from its key in the [conexao] section of an INI file in the user's generic
 * configuration folder.
 */
#include "core/ModuleSettings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include <cstdlib>

namespace norva::core {

std::string ModuleSettings::settingsFilePath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (folder + QStringLiteral("/norva/norva-visitas.ini")).toStdString();
}

ModuleSettings ModuleSettings::load() {
    QSettings file(QString::fromStdString(settingsFilePath()), QSettings::IniFormat);
    // A variable that is set but empty still wins over the file. A key missing from the file gives
    // an empty string.
    auto read = [&](const char* variable, const char* key) {
        if (const char* value = std::getenv(variable))
            return std::string(value);
        return file.value(QStringLiteral("conexao/") + QLatin1String(key)).toString().toStdString();
    };
    ModuleSettings s;
    s.serverName = read("NORVA_SERVER_NAME", "servidor");
    s.userName = read("NORVA_USER_NAME", "usuario");
    s.password = read("NORVA_PASSWORD", "senha");
    s.rolePassword = read("NORVA_ROLE_PASSWORD", "senha_papel");
    return s;
}

} // namespace norva::core
