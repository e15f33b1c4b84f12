/*
 * Checks that ModuleApplication::create builds the QApplication it needs when none exists, with
 * the default message caption and a handle widget, and that destroy removes its own instance and
 * that QApplication again.
 */
#include "ui/MessageService.h"
#include "ui/ModuleApplication.h"

#include <QApplication>

#include <gtest/gtest.h>

using norva::ui::ModuleApplication;

TEST(StandaloneApplicationTest, CreatesTheQApplicationItNeedsAndDeletesItAgain) {
    // Falls back to the offscreen platform so the test runs without a display, but keeps any
    // platform the caller has chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Precondition: no application may exist yet, or create would not be the one making it.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);

    ModuleApplication* app = ModuleApplication::create();
    ASSERT_NE(app, nullptr);
    EXPECT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_EQ(norva::ui::MessageService::defaultCaption(), "NORVA");
    app->ensureHandle();
    EXPECT_NE(app->handleWidget(), nullptr);

    ModuleApplication::destroy();
    EXPECT_EQ(ModuleApplication::instance(), nullptr);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}
