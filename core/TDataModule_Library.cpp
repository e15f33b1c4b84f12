/*
 * Owns the module's Database and its two localisation helpers, fills the connection parameters
 * from ModuleSettings and runs the session setup after each connect. The constructor parents the
 * helpers to this object, assigns the parameters and hooks Database1AfterConnect, then lets
 * DataModuleCreate load the grid translation. Database1AfterConnect sets the role, the NLS
 * parameters and then the company, in that order. SetEmpresa repeats only the last step, for a
 * code the caller gives. The destructor drops any adopted handle before closing.
 */
#include "core/TDataModule_Library.h"

#include "core/ModuleSettings.h"
#include "db/Query.h"
#include "ui/Guard.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdlib>
#include <memory>

namespace norva::core {

namespace {

// A role password travels as a quoted identifier; a double quote cannot be written in one.
std::string setRoleStatement(const std::string& password) {
    // With no role password the role is set without IDENTIFIED BY.
    if (password.empty())
        return "SET ROLE NORVA_USER";
    // A double quote would end the quoted identifier early, so such a password is refused rather
    // than pasted into the statement.
    if (password.find('"') != std::string::npos)
        throw std::runtime_error("A senha do papel NORVA_USER não pode conter aspas duplas.");
    return "SET ROLE NORVA_USER IDENTIFIED BY \"" + password + "\"";
}

// An empty DEFAULT COMPANY, or one not wholly numeric, falls back to 1: "3" gives 3, "12x" gives
// 1.
double companyFrom(const std::string& text) {
    if (text.empty())
        return 1;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' ? value : 1;
}

} // namespace

std::vector<std::string> TDataModule_Library::configuredParameters() {
    ModuleSettings s = ModuleSettings::load();
    // These fixed lines are the starting parameters; only the server, user and password come from
    // ModuleSettings. Module::dbSync later replaces them with the lines read from the host's
    // session table.
    return {"SERVER NAME=" + s.serverName,
            "USER NAME=" + s.userName,
            "PASSWORD=" + s.password,
            "NET PROTOCOL=TNS",
            "OPEN MODE=READ/WRITE",
            "SQLQRYMODE=SERVER",
            "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
            "LANGDRIVER=BLLT1PT0",
            "SCHEMA CACHE SIZE=8",
            "SCHEMA CACHE TIME=-1",
            "ENABLE SCHEMA CACHE=FALSE",
            "SCHEMA CACHE DIR=",
            "MAX ROWS=-1",
            "BATCH COUNT=200",
            "ROWSET SIZE=20",
            "ENABLE BCD=FALSE",
            "ENABLE INTEGERS=FALSE",
            "LIST SYNONYMS=NONE",
            "BLOBS TO CACHE=6144",
            "BLOB SIZE=8192",
            "DEFAULT COMPANY=1"};
}

TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main = new ui::LanguageDispatcher(this);
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    cxLocalizer = new ui::GridLocalizer(this);
    cxLocalizer->setObjectName(QStringLiteral("cxLocalizer"));
    Database1.params().assign(configuredParameters());
    // Runs after every connect; it captures this, which is safe here because Database1 is a member
    // and cannot outlive the module.
    Database1.afterConnect = [this](db::Database& database) { Database1AfterConnect(database); };
    // A translation file that cannot be read is reported; the module comes up all the same.
    ui::guarded([this] { DataModuleCreate(); });
}

TDataModule_Library::~TDataModule_Library() {
    // An adopted handle is dropped, never closed: the host's session stays usable.
    Database1.setHandle(nullptr);
    Database1.close();
}

QStringList TDataModule_Library::parametros() const {
    QStringList lines;
    for (const auto& line : Database1.params().lines())
        lines << QString::fromStdString(line);
    return lines;
}

QString& TDataModule_Library::translationFolder() {
    static QString folder;
    return folder;
}

void TDataModule_Library::DataModuleCreate() {
    // The grid pack's translation file lives beside the host's executable.
    QString folder = translationFolder().isEmpty() ? QCoreApplication::applicationDirPath()
                                                   : translationFolder();
    QString path = folder + QStringLiteral("/traducaodevexpress.ini");
    if (!QFileInfo::exists(path))
        return;
    cxLocalizer->loadFromFile(path);
    cxLocalizer->setLanguageIndex(1);
    cxLocalizer->setActive(true);
}

void TDataModule_Library::Database1AfterConnect(db::Database&) {
    ++afterConnectRuns_;
    auto query = std::make_unique<db::Query>("Data_Base");
    // The settings are loaded again at each connect, so a changed variable or file takes effect on
    // the next connect.
    query->sql().add(setRoleStatement(ModuleSettings::load().rolePassword));
    query->execSql();
    // The text is cleared between steps so that each execSql runs one statement on its own, in
    // order: role, NLS parameters, then company.
    query->sql().clear();
    query->sql().add("BEGIN NORVA.SET_NLS_PARAMETERS; END;");
    query->execSql();
    query->sql().clear();
    query->sql().add("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;");
    query->paramByName("empresa").setAsFloat(
        companyFrom(Database1.params().value("DEFAULT COMPANY")));
    query->execSql();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    auto query = std::make_unique<db::Query>("Data_Base");
    query->sql().add("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;");
    query->paramByName("empresa").setAsFloat(codigo_empresa);
    query->execSql();
}

} // namespace norva::core
