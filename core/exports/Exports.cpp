/*
 * Wires the library into the host. At load, the module starts with two factories, one for the
 * visitor register dialog and one for the module instance, and the error translation hook is
 * registered. At unload the module is released. The three C entry points pass straight on to
 * Module and ignore the application and reserved arguments.
 */
#include "core/exports/Exports.h"

#include "core/Module.h"
#include "errors/TF_Erro.h"
#include "visits/TCF_Visita.h"

namespace {

// Library start and unload: once, when the host loads and unloads the library.
__attribute__((constructor)) void libraryStart() {
    using norva::errors::TF_Erro;
    norva::core::Module::start(
        [](QWidget* owner) -> QDialog* { return new norva::visits::TCF_Visita(owner); },
        [](norva::ui::ModuleApplication& app) -> QObject* {
            return TF_Erro::createModuleInstance(app);
        });
    // What DBSync installs as the exception hook.
    norva::core::Module::setTranslateHook(&TF_Erro::moduleHook);
}

__attribute__((destructor)) void libraryUnload() {
    norva::core::Module::unload();
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void DBSync(std::intptr_t, void* databaseHandle,
                                                   std::intptr_t) {
    norva::core::Module::dbSync(databaseHandle);
}

// Any nonzero byte counts as modal.
__attribute__((visibility("default"))) void EX_F_Visita(std::intptr_t, std::uint8_t modal) {
    norva::core::Module::exFVisita(modal != 0);
}

__attribute__((visibility("default"))) void LibExit() {
    norva::core::Module::libExit();
}
}
