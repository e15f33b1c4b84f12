// The module's start, DBSync and release in-process: the exception hook before and after
// DBSync, the session data module's translation file and its own connection.

#include "core/Module.h"
#include "core/DatabaseUtils.h"
#include "core/TDataModule_Library.h"
#include "db/DatabaseError.h"
#include "db/SilentAbort.h"
#include "server/Database.h"
#include "server/Scripts.h"
#include "server/Session.h"
#include "ui/Guard.h"
#include "ui/MessageService.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

using namespace norva;

namespace {

// Each test gets a new database with the schema script run and the role password set, the
// translation folder pointed at its temp dir, and a responder that answers Ok to every message box
// and records it in asked().
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbPath = (dir / "norva.db").string();
        server::Session setup(server::Database::open(dbPath), "NORVA");
        setup.runScript(server::schemaScript());
        // This is the password the connection tests pass through NORVA_ROLE_PASSWORD, so any other
        // value there must be refused.
        setup.execute("ALTER ROLE NORVA_USER IDENTIFIED BY \"papel certo\"");
        setup.execute("COMMIT");
        // translationFolder() hands back a reference, so this assignment redirects where each
        // later start() looks for its translation file.
        core::TDataModule_Library::translationFolder() = QString::fromStdString(dir.string());
        ui::MessageService::setResponder([](const ui::Message&) { return ui::Answer::Ok; });
        ui::MessageService::clearAsked();
    }
    void TearDown() override {
        // unload runs after every test so that the next start() begins with no module. The
        // environment variables are removed because setenv changes them for the whole process, not
        // only for one test.
        core::Module::unload();
        ui::MessageService::clearResponder();
        unsetenv("NORVA_SERVER_NAME");
        unsetenv("NORVA_ROLE_PASSWORD");
    }
    void start() {
        // start is given a factory for its window, and this factory makes a plain dialog parented
        // to the owner it receives.
        core::Module::start([](QWidget* owner) { return new QDialog(owner); });
    }

    TempDir temp;
    std::filesystem::path dir = temp.path();
    std::string dbPath;
};

TEST_F(ModuleTest, ErrorsGoToTheDefaultBoxBeforeDBSyncAndToTheHookAfter) {
    start();
    // No hook is active before dbSync, so the exception becomes exactly one recorded Error box
    // that holds its text.
    ui::guarded([] { throw std::runtime_error("antes"); });
    ASSERT_EQ(ui::MessageService::asked().size(), 1u);
    EXPECT_EQ(ui::MessageService::asked()[0].kind, ui::MessageKind::Error);
    EXPECT_EQ(ui::MessageService::asked()[0].text, "antes");

    std::vector<std::string> hooked;
    core::Module::setTranslateHook([&](const std::exception& e) { hooked.push_back(e.what()); });
    server::Session host(server::Database::open(dbPath), "PORTARIA");
    // Handing dbSync the host session's handle is what sends later guarded exceptions to the hook
    // set on the line above it.
    core::Module::dbSync(host.handle());
    ui::guarded([] { throw std::runtime_error("depois"); });
    // SilentAbort reaches neither the hook nor a box. The asked() count stays at 1, which is the
    // box from before dbSync.
    ui::guarded([] { throw db::SilentAbort(); });
    EXPECT_EQ(hooked, std::vector<std::string>{"depois"});
    EXPECT_EQ(ui::MessageService::asked().size(), 1u);
}

TEST_F(ModuleTest, TranslationFileIsOptionalAndAnUnreadableOneIsReported) {
    start();
    // With no file present, start leaves the localizer inactive and reports nothing.
    EXPECT_FALSE(core::DataModule_Library->cxLocalizer->active()) << "no file, no texts";
    EXPECT_TRUE(ui::MessageService::asked().empty());
    core::Module::unload();

    std::ofstream(dir / "traducaodevexpress.ini") << "[Portuguese]\nOK=OK\n[Spanish]\nOK=Aceptar\n";
    start();
    EXPECT_TRUE(core::DataModule_Library->cxLocalizer->active());
    // The file holds two sections, and the lookup returns the text from the Spanish one.
    EXPECT_EQ(core::DataModule_Library->cxLocalizer->text("OK", "?"), "Aceptar");
    core::Module::unload();

    std::filesystem::remove(dir / "traducaodevexpress.ini");
    // A directory with the file's name exists but cannot be read as a file. start still completes
    // and reports one message that names the file.
    std::filesystem::create_directory(dir / "traducaodevexpress.ini"); // cannot be read
    start();
    ASSERT_NE(core::DataModule_Library, nullptr) << "the module comes up all the same";
    EXPECT_FALSE(core::DataModule_Library->cxLocalizer->active());
    ASSERT_EQ(ui::MessageService::asked().size(), 1u);
    EXPECT_NE(ui::MessageService::asked()[0].text.indexOf("traducaodevexpress.ini"), -1);
}

TEST_F(ModuleTest, OwnConnectionEnablesTheRoleAndSetsTheDefaultCompany) {
    setenv("NORVA_SERVER_NAME", dbPath.c_str(), 1);
    setenv("NORVA_ROLE_PASSWORD", "papel certo", 1);
    struct Case {
        const char* line; // the DEFAULT COMPANY line, or nullptr for none
        int company;
    } cases[] = {{"DEFAULT COMPANY=7", 7},
                 {"DEFAULT COMPANY=", 1},
                 {"DEFAULT COMPANY=sete", 1},
                 {nullptr, 1}};
    // Each cycle changes the DEFAULT COMPANY parameter after start() and before EmpresaAtual() is
    // called. An empty value, a non-number or a missing line all give company 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "absent");
        start();
        auto& params = core::DataModule_Library->Database1.params();
        params.remove(params.indexOfName("DEFAULT COMPANY"));
        if (c.line)
            params.add(c.line);
        EXPECT_EQ(core::EmpresaAtual(), c.company);
        // unload between cycles resets the count, so each start opens exactly one connection of
        // its own.
        EXPECT_EQ(core::DataModule_Library->conexoesProprias(), 1);
        core::Module::unload();
    }
}

TEST_F(ModuleTest, AWrongRolePasswordReachesTheCallerAndTheConnectionStaysOpen) {
    setenv("NORVA_SERVER_NAME", dbPath.c_str(), 1);
    setenv("NORVA_ROLE_PASSWORD", "papel errado", 1);
    start();
    try {
        // UsuarioBanco is where the role is enabled on the module's own connection, so the wrong
        // password surfaces here as a DatabaseError.
        core::UsuarioBanco();
        FAIL() << "the role must be refused";
    } catch (const db::DatabaseError& e) {
        // The message keeps the server's error code but must not contain the password that was
        // sent.
        EXPECT_NE(std::string(e.what()).find("ORA-01979"), std::string::npos);
        EXPECT_EQ(std::string(e.what()).find("papel errado"), std::string::npos)
            << "the password is never shown";
    }
    // A failed role leaves the connection already opened in place and connected.
    EXPECT_TRUE(core::DataModule_Library->Database1.connected());
}

TEST_F(ModuleTest, ClocksDisagreeBeyondThreeHoursOnly) {
    // Times are days with the time of day as a fraction, so one minute is 1/1440. A difference of
    // 180 minutes, which is three hours, still counts as agreeing; 181 minutes in either direction
    // does not.
    const double day = 46000, minute = 1.0 / 1440;
    struct Case {
        double serverMinus;
        bool disagree;
    } cases[] = {{0, false},    {179, false},  {180, false}, {181, true},
                 {-179, false}, {-180, false}, {-181, true}};
    for (const auto& c : cases)
        EXPECT_EQ(core::Module::clocksDisagree(day + 0.3 + c.serverMinus * minute, day + 0.3),
                  c.disagree)
            << c.serverMinus;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
