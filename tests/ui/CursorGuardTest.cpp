/*
 * Checks that a CursorGuard sets a wait cursor as the application override cursor while it lives
 * and removes exactly one level when destroyed, also during stack unwinding. The second test sends
 * the exception through guarded() to the module's exception hook, showing the cursor is already
 * gone when the hook runs.
 */
#include "ui/CursorGuard.h"

#include "ui/Guard.h"
#include "ui/ModuleApplication.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace norva::ui;

namespace {
// Treats "no override cursor" as ArrowCursor, so tests can compare shapes without checking for
// null first.
Qt::CursorShape currentShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}
} // namespace

TEST(CursorGuardTest, NestedGuardsRestoreOneLevelEachAlsoWhenThrowing) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        CursorGuard outer;
        EXPECT_EQ(currentShape(), Qt::WaitCursor);
        try {
            CursorGuard inner;
            throw std::runtime_error("falha ao ordenar");
        } catch (const std::runtime_error&) {
        }
        // Only the inner guard's level was removed during unwinding; the outer wait cursor is
        // still active.
        EXPECT_EQ(currentShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(CursorGuardTest, TheHourglassIsGoneBeforeTheErrorIsShown) {
    ModuleApplication* app = ModuleApplication::create();
    // Starts true so the test also fails if the hook is never called.
    bool hourglassWhileShowing = true;
    app->setExceptionHook([&](const std::exception&) {
        hourglassWhileShowing = QGuiApplication::overrideCursor() != nullptr;
    });
    guarded([] {
        CursorGuard busy;
        throw std::runtime_error("ORA-00904");
    });
    ModuleApplication::destroy();
    EXPECT_FALSE(hourglassWhileShowing);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
