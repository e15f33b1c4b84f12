/*
 * Checks that ModuleApplication is a single instance created on demand, and that destroy() deletes
 * its QObject children and any windows under its hidden handle widget, while the process's
 * QApplication stays alive.
 */
#include "ui/ModuleApplication.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

using norva::ui::ModuleApplication;

TEST(ModuleApplicationTest, OneInstanceOwnsItsChildrenAndWidgetsUnderItsHandle) {
    ASSERT_EQ(ModuleApplication::instance(), nullptr);
    ModuleApplication* app = ModuleApplication::create();
    // A second create() returns the same existing instance.
    EXPECT_EQ(ModuleApplication::create(), app);
    EXPECT_EQ(ModuleApplication::instance(), app);
    EXPECT_EQ(app->objectName(), "NorvaModuleApplication");

    EXPECT_EQ(app->handleWidget(), nullptr);
    app->ensureHandle();
    QWidget* handle = app->handleWidget();
    ASSERT_NE(handle, nullptr);
    // Calling ensureHandle() again keeps the same widget.
    app->ensureHandle();
    EXPECT_EQ(app->handleWidget(), handle);
    EXPECT_TRUE(handle->isWindow());
    // The handle is a top-level window that is never shown, used only as a parent.
    EXPECT_FALSE(handle->isVisible());

    QPointer<QObject> dataModule = new QObject(app);
    // This top-level form is a child of the handle, so destroying the application deletes it too.
    QPointer<QWidget> form = new QWidget(handle, Qt::Window);

    ModuleApplication::destroy();
    EXPECT_EQ(ModuleApplication::instance(), nullptr);
    EXPECT_TRUE(dataModule.isNull());
    EXPECT_TRUE(form.isNull());
    // The process's own QApplication was not made by the module and survives it.
    EXPECT_NE(QApplication::instance(), nullptr);
}
