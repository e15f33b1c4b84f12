// norva-host: a small ERP host for the visitor register plug-in.

#include "host/Host.h"
#include "host/HostOptions.h"
#include "host/MainWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>

using norva::host::Host;
using norva::host::HostOptions;
using norva::host::MainWindow;

int main(int argc, char** argv) {
    // The command line is the host's alone: Qt would take --plugin for one of its own
    // options, so Qt sees only the program name and is configured through its environment.
    // Parsing first also lets --help and bad options work without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    HostOptions options;
    try {
        options = HostOptions::parse(arguments);
    } catch (const HostOptions::UsageError& e) {
        std::fprintf(stderr, "norva-host: %s\nTry 'norva-host --help'.\n", e.what());
        return 2;
    }
    if (options.help) {
        std::fputs(HostOptions::usage().toLocal8Bit().constData(), stdout);
        return 0;
    }

    // Created before the plug-in is loaded: its forms live in this application.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("NORVA"));
    QCoreApplication::setApplicationName(QStringLiteral("norva-host"));

    // Absolute, as the plug-in is told where the session's database lives.
    QString dbPath =
        QFileInfo(options.db.isEmpty() ? HostOptions::defaultDatabasePath() : options.db)
            .absoluteFilePath();
    QString pluginPath =
        options.plugin.isEmpty() ? HostOptions::defaultPluginPath() : options.plugin;

    std::unique_ptr<Host> host;
    try {
        host = std::make_unique<Host>(dbPath, options.user);
        host->apply(options.session);
        host->writeParameterRows();
    } catch (const std::exception& e) {
        MainWindow::showError(nullptr, QStringLiteral("Banco de dados %1").arg(dbPath),
                              QString::fromUtf8(e.what()));
        return 1;
    }
    try {
        host->loadPlugin(pluginPath);
    } catch (const std::exception& e) {
        MainWindow::showError(nullptr, QStringLiteral("Plug-in"), QString::fromUtf8(e.what()));
        return 1;
    }

    MainWindow window(*host);
    if (host->databaseCreated())
        window.statusBar()->showMessage(
            QStringLiteral("Banco de dados criado com os dados de demonstração: %1").arg(dbPath));
    window.show();
    // The rows are written already; a failing DBSync is shown and the host stays up.
    try {
        host->dbSync();
    } catch (const std::exception& e) {
        MainWindow::showError(&window, QStringLiteral("DBSync"), QString::fromUtf8(e.what()));
    }

    if (options.open != HostOptions::Open::None) {
        bool modal = options.open == HostOptions::Open::Modal;
        QTimer::singleShot(0, &window, [&window, modal] {
            bool ok = window.openRegister(modal);
            // A modal register has returned: it was closed. Scripts see whether it failed.
            if (modal)
                QCoreApplication::exit(ok ? 0 : 1);
        });
    }
    int status = app.exec();

    try {
        host->shutdown();
    } catch (const std::exception& e) {
        MainWindow::showError(nullptr, QStringLiteral("LibExit"), QString::fromUtf8(e.what()));
        if (status == 0)
            status = 1;
    }
    return status;
}
