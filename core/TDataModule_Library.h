#pragma once

#include "db/Database.h"
#include "ui/GridLocalizer.h"
#include "ui/LanguageDispatcher.h"

#include <QObject>
#include <QStringList>

namespace norva::core {

// The module's one non-visual container: the database every query reaches as "Data_Base",
// the language dispatcher the framework forms bind to, and the grid pack's texts.
class TDataModule_Library : public QObject {
    Q_OBJECT
    // Read by end-to-end tests through Qt's meta-object system.
    Q_PROPERTY(QStringList parametros READ parametros)
    Q_PROPERTY(int idioma READ idioma)
    Q_PROPERTY(int conexoesProprias READ conexoesProprias)
    Q_PROPERTY(bool conectado READ conectado)

public:
    explicit TDataModule_Library(QObject* owner);
    ~TDataModule_Library() override;

    db::Database Database1{"Data_Base"};
    ui::LanguageDispatcher* siLangDispatcher_Main;
    ui::GridLocalizer* cxLocalizer;

    // Makes the given company the session's current company.
    void SetEmpresa(double codigo_empresa);

    // Where the grid pack's translation file is looked for: the folder of the host's
    // executable unless set (tests point it elsewhere).
    static QString& translationFolder();

    // The parameter list as configured, for a connection the module opens by itself.
    static std::vector<std::string> configuredParameters();

    QStringList parametros() const;
    int idioma() const { return siLangDispatcher_Main->activeLanguage(); }
    int conexoesProprias() const { return afterConnectRuns_; }
    bool conectado() const { return Database1.connected(); }

private:
    void DataModuleCreate();
    void Database1AfterConnect(db::Database& database);
    int afterConnectRuns_ = 0;
};

} // namespace norva::core
