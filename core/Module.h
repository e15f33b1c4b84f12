#pragma once

// The module's life as the host drives it: library start, DBSync, EX_F_Visita, LibExit and
// unload. The exported C functions (core/exports) only forward here.

#include "ui/ModuleApplication.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QDialog;

namespace norva::core {

class TDataModule_Library;

// Module-wide instances, each reachable by its component name; empty before start and
// after release. (Plain pointers: the library start may run before other initialisers.)
extern TDataModule_Library* DataModule_Library;
// The visit list form created by the latest EX_F_Visita, while it exists.
QWidget* F_Visita();

class Module {
public:
    // Creates the visitor register's list form, owned by `owner`.
    using VisitListFactory = std::function<QDialog*(QWidget* owner)>;
    // Creates the module-wide error dialog F_Erro, owned by the application object.
    using ErrorDialogFactory = std::function<QObject*(ui::ModuleApplication& owner)>;

    // The error dialog (when given) is created just before the data module and released
    // just before it.
    static void start(VisitListFactory visitList, ErrorDialogFactory errorDialog = {});
    static void dbSync(void* databaseHandle);
    static void exFVisita(bool modal);
    static void libExit();
    static void unload();

    // What DBSync installs as the exception hook: the error dialog's Translate.
    static void setTranslateHook(ui::ModuleApplication::ExceptionHook hook);

    // Whether the server clock and the local clock (day numbers) are more than three hours
    // apart; exactly three hours is accepted.
    static bool clocksDisagree(double server, double local);
    // The local date and time as a day number, to the second.
    static double localNow();

    static constexpr const char* clockWarning =
        "Data/hora do servidor é muito diferente do computador local.";
};

} // namespace norva::core
