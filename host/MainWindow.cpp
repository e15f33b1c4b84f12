/*
 * Builds the main window's menus and status bar and routes each menu action into the Host: opening
 * the visitor register, or copying the host's current SessionSettings, changing one field and
 * passing the copy to Host::change. Each such call runs through guarded, which turns any exception
 * into a message on standard error and in a message box and returns false. After each settings
 * change, refresh rereads the host's settings, so the checked items and the status bar summary
 * match what the session holds. The constructor calls buildMenus before refresh, because refresh
 * writes through the action pointers that buildMenus fills.
 */
#include "host/MainWindow.h"

#include "host/Host.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

#include <cstdio>
#include <exception>

namespace norva::host {

namespace {

// Indexed by language minus one, so language 1 is the first name.
const char* const languageNames[] = {"Português", "Español", "English"};

// Names languages 1 to 3; any other value, such as 7, shows as its number "7", so an unexpected
// setting still appears in the status bar.
QString languageName(int language) {
    return language >= 1 && language <= 3 ? QString::fromUtf8(languageNames[language - 1])
                                          : QString::number(language);
}

} // namespace

MainWindow::MainWindow(Host& host, QWidget* parent) : QMainWindow(parent), host_(host) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("NORVA ERP — Portaria"));
    auto* welcome = new QLabel(QStringLiteral("Portaria: registro de visitantes em "
                                              "Cadastros ▸ Visitantes."),
                               this);
    welcome->setAlignment(Qt::AlignCenter);
    setCentralWidget(welcome);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("sessionSummary"));
    // Stretch factor 1 gives the summary the spare width of the status bar.
    statusBar()->addPermanentWidget(summary_, 1);
    // Must run before refresh: refresh sets the checked state through languages_ and the three
    // deny pointers, which stay null until buildMenus assigns them.
    buildMenus();
    refresh();
    resize(720, 420);
}

void MainWindow::buildMenus() {
    // Adds a menu item and gives it an object name, so each item can be looked up by name with
    // findChild.
    auto action = [this](QMenu* menu, const QString& text, const char* name) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };

    QMenu* records = menuBar()->addMenu(QStringLiteral("&Cadastros"));
    connect(action(records, QStringLiteral("Visitantes (&modal)"), "actionOpenModal"),
            &QAction::triggered, this, [this] { openRegister(true); });
    connect(action(records, QStringLiteral("Visitantes (&não modal)"), "actionOpenModeless"),
            &QAction::triggered, this, [this] { openRegister(false); });

    QMenu* session = menuBar()->addMenu(QStringLiteral("&Sessão"));
    QMenu* languageMenu = session->addMenu(QStringLiteral("&Idioma"));
    // Parented to the window, so it is deleted with it; the group is exclusive by default, so only
    // one language item is checked at a time.
    auto* languageGroup = new QActionGroup(this);
    const char* languageItems[] = {"&Português", "&Español", "E&nglish"};
    const char* languageObjects[] = {"actionLanguage1", "actionLanguage2", "actionLanguage3"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = action(languageMenu, QString::fromUtf8(languageItems[i]), languageObjects[i]);
        a->setCheckable(true);
        languageGroup->addAction(a);
        languages_[i] = a;
        // i is captured by value; the item at index 0 sets language 1, matching the numbering of
        // SessionSettings.
        connect(a, &QAction::triggered, this, [this, i] {
            SessionSettings s = host_.settings();
            s.language = i + 1;
            change(s);
        });
    }

    connect(action(session, QStringLiteral("&Empresa..."), "actionCompany"), &QAction::triggered,
            this, [this] {
                bool ok = false;
                // Limited to 1..999999 and starts at the current company; Cancel leaves ok false
                // and the settings untouched.
                int company = QInputDialog::getInt(this, QStringLiteral("Empresa"),
                                                   QStringLiteral("Código da empresa:"),
                                                   host_.settings().company, 1, 999999, 1, &ok);
                if (!ok)
                    return;
                SessionSettings s = host_.settings();
                s.company = company;
                change(s);
            });

    session->addSeparator();
    // field points to a bool member of SessionSettings, so one helper serves all three deny flags;
    // each slot copies the current settings and writes the new checked state into that member
    // only.
    auto flagItem = [&](const QString& text, const char* name, bool SessionSettings::*field) {
        QAction* a = action(session, text, name);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, field](bool checked) {
            SessionSettings s = host_.settings();
            s.*field = checked;
            change(s);
        });
        return a;
    };
    denyInsert_ = flagItem(QStringLiteral("Negar in&clusão"), "actionDenyInsert",
                           &SessionSettings::denyInsert);
    denyUpdate_ = flagItem(QStringLiteral("Negar &alteração"), "actionDenyUpdate",
                           &SessionSettings::denyUpdate);
    denyDelete_ = flagItem(QStringLiteral("Negar e&xclusão"), "actionDenyDelete",
                           &SessionSettings::denyDelete);

    session->addSeparator();
    connect(
        action(session, QStringLiteral("&Desvio do relógio do servidor..."), "actionClockOffset"),
        &QAction::triggered, this, [this] {
            bool ok = false;
            int minutes = QInputDialog::getInt(
                this, QStringLiteral("Desvio do relógio do servidor"),
                QStringLiteral("Minutos à frente do relógio local (negativo: atrás):"),
                host_.settings().clockOffsetMinutes, -525600, 525600, 1, &ok);
            if (!ok)
                return;
            SessionSettings s = host_.settings();
            s.clockOffsetMinutes = minutes;
            change(s);
        });

    session->addSeparator();
    QAction* quit = action(session, QStringLiteral("&Sair"), "actionQuit");
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Only ends the event loop; main runs the host's shutdown after exec returns.
    connect(quit, &QAction::triggered, qApp, &QApplication::quit);
}

// std::exception yields its what() text and any other thrown type yields a fixed message; either
// way the error is shown and false returned, so no exception leaves a Qt slot.
template <typename Call> bool MainWindow::guarded(const QString& title, Call call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        showError(this, title, QString::fromUtf8(e.what()));
    } catch (...) {
        showError(this, title, QStringLiteral("Erro desconhecido."));
    }
    return false;
}

bool MainWindow::synchronise() {
    return guarded(QStringLiteral("DBSync"), [this] { host_.synchronise(); });
}

bool MainWindow::openRegister(bool modal) {
    return guarded(QStringLiteral("Visitantes"), [this, modal] { host_.openRegister(modal); });
}

bool MainWindow::change(const SessionSettings& settings) {
    // The lambda runs before guarded returns, so capturing settings by reference cannot outlive
    // it.
    bool ok = guarded(QStringLiteral("Sessão"), [this, &settings] { host_.change(settings); });
    // On failure too: the items must show what the session now holds, not what was clicked.
    refresh();
    return ok;
}

void MainWindow::showError(QWidget* parent, const QString& title, const QString& text) {
    // Written to stderr before the box opens, so the message reaches logs even while the modal box
    // waits to be closed.
    std::fprintf(stderr, "norva-host: %s: %s\n", title.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
    QMessageBox::critical(parent, title, text);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the host even while modeless registers are open.
    event->accept();
    // Also ends the event loop; main then shuts the host down as with Sair.
    QApplication::quit();
}

// Runs from the constructor and after every change, whether it succeeded or not.
void MainWindow::refresh() {
    const SessionSettings& s = host_.settings();
    // Exactly one language item is checked when language is 1 to 3; none when it lies outside that
    // range.
    for (int i = 0; i < 3; ++i)
        languages_[i]->setChecked(s.language == i + 1);
    denyInsert_->setChecked(s.denyInsert);
    denyUpdate_->setChecked(s.denyUpdate);
    denyDelete_->setChecked(s.denyDelete);

    // Built in a fixed order: with denyInsert and denyDelete set the summary reads "inclusão,
    // exclusão"; with no flag set it reads "nada".
    QStringList denied;
    if (s.denyInsert)
        denied << QStringLiteral("inclusão");
    if (s.denyUpdate)
        denied << QStringLiteral("alteração");
    if (s.denyDelete)
        denied << QStringLiteral("exclusão");
    // The multi-argument arg fills all six placeholders in one pass, so a value that itself
    // contains "%1" is not substituted again.
    summary_->setText(
        QStringLiteral("Banco: %1 | Usuário: %2 | Empresa: %3 | Idioma: %4 | Negado: %5 | "
                       "Relógio: %6 min")
            .arg(host_.databasePath(), host_.user(), QString::number(s.company),
                 languageName(s.language),
                 denied.isEmpty() ? QStringLiteral("nada") : denied.join(QStringLiteral(", ")),
                 QString::number(s.clockOffsetMinutes)));
}

} // namespace norva::host
