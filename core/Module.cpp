#include "core/Module.h"

#include "core/DatabaseUtils.h"
#include "core/TDataModule_Library.h"
#include "db/FormatSettings.h"
#include "ui/MessageService.h"

#include <QCoreApplication>
#include <QDialog>
#include <QVariant>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace norva::core {

TDataModule_Library* DataModule_Library = nullptr;

namespace {

// Built on first use: the library start runs from the loader, possibly before the
// initialisers of this file.
struct State {
    Module::VisitListFactory visitList;
    ui::ModuleApplication::ExceptionHook translate;
    QPointer<QWidget> visitForm;
    QPointer<QObject> errorDialog;
};

State& state() {
    static State s;
    return s;
}

int languageFrom(const std::string& text) {
    if (text.empty())
        return 1;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0' ? static_cast<int>(value) : 1;
}

long long seconds(double dayNumber) {
    return std::llround(dayNumber * 86400.0);
}

} // namespace

QWidget* F_Visita() {
    return state().visitForm;
}

void Module::start(VisitListFactory visitList, ErrorDialogFactory errorDialog) {
    state().visitList = std::move(visitList);
    ui::ModuleApplication* app = ui::ModuleApplication::create();
    // Found by the host's tools and tests through the application's property.
    if (auto* qapp = QCoreApplication::instance())
        qapp->setProperty("norvaModuleApplication", QVariant::fromValue<QObject*>(app));
    // The module-wide dialogs join this list, in their order, as their classes arrive;
    // the data module comes last.
    if (errorDialog)
        state().errorDialog = errorDialog(*app);
    DataModule_Library = new TDataModule_Library(app);
    db::FormatSettings::current().shortDateFormat = "dd/mm/yyyy";
}

void Module::setTranslateHook(ui::ModuleApplication::ExceptionHook hook) {
    state().translate = std::move(hook);
}

void Module::dbSync(void* databaseHandle) {
    ui::ModuleApplication* app = ui::ModuleApplication::instance();
    if (!app || !DataModule_Library)
        throw std::runtime_error("O módulo NORVA Visitas já foi liberado (LibExit).");
    app->ensureHandle();
    const auto& translate = state().translate;
    app->setExceptionHook(translate ? translate : [](const std::exception& e) {
        ui::MessageService::error(QString::fromUtf8(e.what()));
    });
    db::Database& database = DataModule_Library->Database1;
    database.closeDataSets();
    database.close();
    database.setHandle(databaseHandle);
    std::string lines = LeParametrosSessao();
    database.setHandle(nullptr);
    database.params().setText(lines);
    database.setHandle(databaseHandle);
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(
        languageFrom(database.params().value("LANGUAGE")));
}

bool Module::clocksDisagree(double server, double local) {
    // Whole seconds, so that exactly three hours compares exactly.
    constexpr long long threeHours = 3 * 3600;
    long long s = seconds(server), l = seconds(local);
    return s - threeHours > l || s + threeHours < l;
}

double Module::localNow() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return db::FormatSettings::encodeDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) +
           db::FormatSettings::encodeTime(t.tm_hour, t.tm_min, t.tm_sec);
}

void Module::exFVisita(bool modal) {
    ui::ModuleApplication* app = ui::ModuleApplication::instance();
    if (!app || !state().visitList)
        throw std::runtime_error("O módulo NORVA Visitas já foi liberado (LibExit).");
    app->ensureHandle();
    QDialog* form = state().visitList(app->handleWidget());
    state().visitForm = form;
    double server = DataHoraServidor();
    double local = localNow();
    if (!modal) {
        form->show();
        return;
    }
    if (clocksDisagree(server, local))
        ui::MessageService::warning(QString::fromUtf8(clockWarning));
    else
        form->exec();
    delete form;
}

void Module::libExit() {
    // Released in creation order; each reference is emptied before its object goes.
    delete state().errorDialog.data();
    if (TDataModule_Library* dm = DataModule_Library) {
        DataModule_Library = nullptr;
        delete dm;
    }
}

void Module::unload() {
    libExit();
    // Whatever the application object still owns (forms left open) goes with it, while the
    // host's Qt application is still there to take the windows down.
    if (QCoreApplication::instance())
        ui::ModuleApplication::destroy();
    state().visitList = nullptr;
    state().translate = nullptr;
    EntryGridCriado = false;
}

} // namespace norva::core
