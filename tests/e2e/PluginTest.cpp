// The plug-in driven through its three exports, as the ERP host drives it.

#include "server/Database.h"
#include "server/OraError.h"
#include "server/Scripts.h"
#include "server/Session.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <dlfcn.h>
#include <filesystem>
#include <random>
#include <thread>

using namespace norva::server;

namespace {

using DBSyncFn = void (*)(std::intptr_t, void*, std::intptr_t);
using ExFVisitaFn = void (*)(std::intptr_t, std::uint8_t);
using LibExitFn = void (*)();

// Each test opens a fresh database file in a temporary directory, loads the plug-in and resolves
// DBSync, EX_F_Visita and LibExit. TearDown calls LibExit before dlclose, so the module's objects
// are destroyed while its code is still loaded.
class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The session logs in as PORTARIA with autocommit, so the schema and the parameter rows
        // are committed before the plug-in reads them.
        session =
            std::make_unique<Session>(Database::open((dir / "norva.db").string()), "PORTARIA");
        session->setAutoCommit(true);
        session->runScript(schemaScript());

        // RTLD_NOW resolves every symbol at load time, so a missing one fails here. RTLD_LOCAL
        // keeps the plug-in's symbols out of the global namespace.
        library = dlopen(NORVA_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        dbSync = reinterpret_cast<DBSyncFn>(dlsym(library, "DBSync"));
        exFVisita = reinterpret_cast<ExFVisitaFn>(dlsym(library, "EX_F_Visita"));
        libExit = reinterpret_cast<LibExitFn>(dlsym(library, "LibExit"));
        ASSERT_TRUE(dbSync && exFVisita && libExit);
    }

    void TearDown() override {
        if (library) {
            libExit();
            dlclose(library);
        }
        // The session is released only after the plug-in is unloaded, so the plug-in never
        // outlives the session it adopted.
        session.reset();
    }

    void writeParameter(const std::string& name, const std::string& value, int order) {
        // Host parameters are rows whose NAME carries the "*BDE*" prefix, with the text in C_VALUE
        // and the position in N_VALUE.
        session->execute(
            "INSERT INTO NORVA.NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :C, :O)",
            {{"N", Value::fromText("*BDE*" + name)},
             {"C", Value::fromText(value)},
             {"O", Value::fromInt(order)}});
    }

    // The module's session data module, found through the application's property.
    QObject* dataModule() {
        // The module publishes its application object as a property on qApp. It reads as null once
        // LibExit has run.
        auto* app = qApp->property("norvaModuleApplication").value<QObject*>();
        return app ? app->findChild<QObject*>("DataModule_Library") : nullptr;
    }

    long long sessionRows() {
        return session->execute("SELECT COUNT(*) N FROM NORVA.NORVA_SESSION").rows[0][0].integer;
    }

    void setServerClock(double minutes) {
        // The offset is passed as a fraction of a day: 180 minutes is 0.125.
        session->execute("BEGIN NORVA.DEFINE_DESVIO_RELOGIO(:d); COMMIT; END;",
                         {{"d", Value::fromReal(minutes / 1440.0)}});
    }

    // Runs the modal register and says what came up: the form, a warning (its text), or
    // nothing.
    std::string openModal() {
        std::string seen;
        QTimer driver;
        // While exFVisita runs its modal loop, this timer checks the active modal widget every 10
        // ms. It records a warning and closes it with Ok, or records the form and rejects it, so
        // exFVisita returns.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen += "warning: " + box->text().toStdString();
                box->done(QMessageBox::Ok);
            } else if (modal && modal->objectName() == "F_Visita") {
                seen += "form " + modal->windowTitle().toStdString();
                static_cast<QDialog*>(modal)->reject();
            }
        });
        driver.start(10);
        // Both clocks are read within one second, so "exactly three hours" stays exact.
        while (std::chrono::system_clock::now().time_since_epoch() % std::chrono::seconds(1) >
               std::chrono::milliseconds(500))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The second argument 1 opens the register modally. The modeless test passes 0.
        exFVisita(0, 1);
        return seen;
    }

    TempDir temp;
    std::filesystem::path dir = temp.path();
    std::unique_ptr<Session> session;
    void* library = nullptr;
    DBSyncFn dbSync = nullptr;
    ExFVisitaFn exFVisita = nullptr;
    LibExitFn libExit = nullptr;
};

TEST_F(PluginTest, DBSyncTakesOverTheHostParametersInOrder) {
    // The parameters are written out of order, so the expected list shows they are sorted by
    // N_VALUE: LANGUAGE at 1 comes first.
    writeParameter("SERVER NAME", (dir / "norva.db").string(), 2);
    writeParameter("LANGUAGE", "3", 1);
    dbSync(0, session->handle(), 0);

    QObject* dm = dataModule();
    ASSERT_NE(dm, nullptr);
    QStringList expected = {"LANGUAGE=3",
                            QString::fromStdString("SERVER NAME=" + (dir / "norva.db").string())};
    EXPECT_EQ(dm->property("parametros").toStringList(), expected);
    EXPECT_EQ(dm->property("idioma").toInt(), 3);
    EXPECT_EQ(dm->property("conexoesProprias").toInt(), 0) << "an adopted session is not set up";
    EXPECT_EQ(sessionRows(), 0) << "the parameter rows are taken and deleted";

    // Again, with no fresh rows from the host: nothing survives of the earlier list.
    dbSync(0, session->handle(), 0);
    // With no fresh rows, the list ends up empty and the language falls back to 1.
    EXPECT_TRUE(dm->property("parametros").toStringList().isEmpty());
    EXPECT_EQ(dm->property("idioma").toInt(), 1);
}

TEST_F(PluginTest, ABadHandleIsRefusedAndLibExitTwiceLeavesTheHostSessionUsable) {
    int notASession = 0;
    // An address that is not a session makes DBSync throw, and the exception reaches the caller.
    EXPECT_THROW(dbSync(0, &notASession, 0), std::exception);
    dbSync(0, session->handle(), 0);
    libExit();
    // LibExit is called a second time after the module is gone. The host session must still answer
    // as PORTARIA afterwards.
    libExit();
    EXPECT_EQ(dataModule(), nullptr);
    EXPECT_EQ(session->execute("SELECT USER U FROM DUAL").rows[0][0].bytes, "PORTARIA");
}

TEST_F(PluginTest, ModalRegisterChecksTheServerClock) {
    dbSync(0, session->handle(), 0);
    const std::string warning =
        "warning: Data/hora do servidor é muito diferente do computador local.";
    struct Case {
        double minutes;
        std::string expected;
    } cases[] = {
        {0, "form Visitas"}, {179, "form Visitas"}, {-181, warning},
        {181, warning},      {180, "form Visitas"}, {-180, "form Visitas"},
    };
    for (const auto& c : cases) {
        setServerClock(c.minutes);
        EXPECT_EQ(openModal(), c.expected) << c.minutes << " minutes";
    }
}

TEST_F(PluginTest, ModelessRegisterComparesNoClocks) {
    dbSync(0, session->handle(), 0);
    setServerClock(-600);
    exFVisita(0, 0);
    QWidget* form = nullptr;
    // Looks for the visible register among the top-level windows, since a modeless form never
    // becomes the active modal widget.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "F_Visita" && w->isVisible())
            form = w;
    ASSERT_NE(form, nullptr) << "shown without waiting, whatever the server clock says";
    EXPECT_EQ(form->windowTitle(), "Visitas");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform so the widgets can be created without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication is created before the tests and outlives all of them, because the plug-in
    // creates widgets and reads properties on qApp.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
