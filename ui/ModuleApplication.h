#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

class QApplication;
class QWidget;

namespace norva::ui {

// The module's own application object. It lives inside a host process and owns the
// module-wide instances (as QObject children, destroyed with it). Widgets cannot have a
// plain QObject parent, so a widget it should own is parented to handleWidget() instead.
//
// Exceptions that leave an event handler end here (see guarded() in Guard.h): before the
// host synchronises, they are shown in a plain error box; afterwards the installed hook
// (the error dialog) takes them.
class ModuleApplication : public QObject {
    Q_OBJECT

public:
    using ExceptionHook = std::function<void(const std::exception&)>;

    // Creates the one instance (or returns it when it exists already). A QApplication is
    // created first when the process has none; destroy() deletes it again.
    static ModuleApplication* create();
    // nullptr before create() and after destroy().
    static ModuleApplication* instance();
    // Deletes the instance with everything it owns, then the QApplication if create() made it.
    static void destroy();

    // An empty hook restores the default display.
    void setExceptionHook(ExceptionHook hook);
    bool hasExceptionHook() const;

    // Never throws: a silent abort is dropped, anything else goes to the hook or, without
    // one, to the default display. What the hook itself throws is shown by the default
    // display and goes no further.
    void handleException(const std::exception& e);

    // The plain error box used when no hook is installed (also usable without an instance).
    // Never throws.
    static void showDefaultError(const QString& text);

    // Makes sure the invisible top-level window that parents message boxes and owned forms
    // exists. handleWidget() is nullptr until then.
    void ensureHandle();
    QWidget* handleWidget() const;

private:
    ModuleApplication();
    ~ModuleApplication() override;

    ExceptionHook hook_;
    QWidget* handle_ = nullptr;
};

} // namespace norva::ui
