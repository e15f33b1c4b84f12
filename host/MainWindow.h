#pragma once

#include "host/SessionSettings.h"

#include <QMainWindow>

class QAction;
class QLabel;

namespace norva::host {

class Host;

// The host's main window: opens the visitor register, changes what the session tells the
// plug-in (language, company, permission flags, server clock), and shows the session's state.
// Every call into the plug-in or the database goes through here, and its error is shown in a
// message box instead of ending the host.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(Host& host, QWidget* parent = nullptr);

    // Each returns false when the call failed; the error has been shown.
    bool synchronise();
    bool openRegister(bool modal);
    bool change(const SessionSettings& settings);

    // An error for the user: on standard error (for scripts and logs) and in a message box.
    static void showError(QWidget* parent, const QString& title, const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void refresh(); // status bar and checked items from the host's settings
    template <typename Call> bool guarded(const QString& title, Call call);

    Host& host_;
    QLabel* summary_ = nullptr;
    QAction* languages_[3] = {};
    QAction* denyInsert_ = nullptr;
    QAction* denyUpdate_ = nullptr;
    QAction* denyDelete_ = nullptr;
};

} // namespace norva::host
