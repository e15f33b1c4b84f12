#include "ui/ModuleApplication.h"

#include "db/SilentAbort.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace norva::ui {

namespace {

ModuleApplication* g_instance = nullptr;
QApplication* g_ownApplication = nullptr;

// QApplication keeps references to argc and argv for its whole life.
int g_argc = 1;
char g_argv0[] = "norva_visitas";
char* g_argv[] = {g_argv0, nullptr};

} // namespace

ModuleApplication::ModuleApplication() {
    setObjectName(QStringLiteral("NorvaModuleApplication"));
}

ModuleApplication::~ModuleApplication() {
    // Forms hang under the handle window and may still use the non-visual instances while
    // they go, so they are destroyed before the QObject children.
    delete handle_;
    handle_ = nullptr;
}

ModuleApplication* ModuleApplication::create() {
    if (g_instance)
        return g_instance;
    if (!QCoreApplication::instance()) {
        g_ownApplication = new QApplication(g_argc, g_argv);
        QApplication::setApplicationDisplayName(QStringLiteral("NORVA"));
    }
    g_instance = new ModuleApplication();
    return g_instance;
}

ModuleApplication* ModuleApplication::instance() {
    return g_instance;
}

void ModuleApplication::destroy() {
    ModuleApplication* app = g_instance;
    g_instance = nullptr;
    delete app;
    delete g_ownApplication;
    g_ownApplication = nullptr;
}

void ModuleApplication::setExceptionHook(ExceptionHook hook) {
    hook_ = std::move(hook);
}

bool ModuleApplication::hasExceptionHook() const {
    return static_cast<bool>(hook_);
}

void ModuleApplication::handleException(const std::exception& e) {
    if (dynamic_cast<const db::SilentAbort*>(&e))
        return;
    if (!hook_) {
        showDefaultError(QString::fromUtf8(e.what()));
        return;
    }
    // A copy, so that a hook replacing itself while it runs stays alive until it returns.
    const ExceptionHook hook = hook_;
    try {
        hook(e);
    } catch (const db::SilentAbort&) {
    } catch (const std::exception& inner) {
        showDefaultError(QString::fromUtf8(inner.what()));
    } catch (...) {
        showDefaultError(QStringLiteral("Erro desconhecido."));
    }
}

void ModuleApplication::showDefaultError(const QString& text) {
    try {
        MessageService::error(text);
    } catch (...) {
        // Last resort: the error display itself failed; nothing may reach the event loop.
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
}

void ModuleApplication::ensureHandle() {
    if (handle_)
        return;
    handle_ = new QWidget(nullptr, Qt::Window);
    handle_->setObjectName(QStringLiteral("NorvaModuleApplicationHandle"));
    handle_->setAttribute(Qt::WA_DontShowOnScreen);
    // A window id without showing anything: native parent for boxes and forms.
    handle_->winId();
}

QWidget* ModuleApplication::handleWidget() const {
    return handle_;
}

} // namespace norva::ui
