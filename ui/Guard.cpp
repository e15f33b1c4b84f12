/*
 * Routes exceptions caught by guarded handlers to the module application or, when there is none,
 * to the default error display, and drops db::SilentAbort without showing anything.
 */
#include "ui/Guard.h"

#include "db/SilentAbort.h"
#include "ui/ModuleApplication.h"

#include <QString>

#include <stdexcept>

namespace norva::ui::detail {

void dispatchException(const std::exception& e) noexcept {
    if (ModuleApplication* app = ModuleApplication::instance()) {
        app->handleException(e);
        return;
    }
    if (dynamic_cast<const db::SilentAbort*>(&e))
        return;
    ModuleApplication::showDefaultError(QString::fromUtf8(e.what()));
}

void dispatchUnknownException() noexcept {
    // The try keeps the noexcept promise even if constructing the runtime_error throws.
    try {
        dispatchException(std::runtime_error("Erro desconhecido."));
    } catch (...) {
    }
}

} // namespace norva::ui::detail
