#pragma once

#include <string>

namespace norva::core {

// The module's own connection settings, used only when it connects by itself: the server
// alias (for the embedded server, the database file), the account and the role password.
// Read from the environment (NORVA_SERVER_NAME, NORVA_USER_NAME, NORVA_PASSWORD,
// NORVA_ROLE_PASSWORD) or else from the settings file norva-visitas.ini in the user's
// configuration folder (section [conexao]: servidor, usuario, senha, senha_papel).
// Never logged or shown.
struct ModuleSettings {
    std::string serverName;
    std::string userName;
    std::string password;
    std::string rolePassword;

    static ModuleSettings load();
    static std::string settingsFilePath();
};

} // namespace norva::core
