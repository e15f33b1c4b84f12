#include "ui/CursorGuard.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace norva::ui {

CursorGuard::CursorGuard() {
    // Without a GUI application (console tools, data tests) there is no cursor to change.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        set_ = true;
    }
}

CursorGuard::~CursorGuard() {
    if (set_)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace norva::ui
