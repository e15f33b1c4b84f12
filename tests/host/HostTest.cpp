// The host in-process with the fake plug-in: what a change in the session menu hands over,
// how the plug-in's failures reach the user, and plug-ins that cannot be used.

#include "host/Host.h"
#include "host/MainWindow.h"

#include "server/Session.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using norva::host::Host;
using norva::host::MainWindow;
using norva::host::PluginLibrary;
using norva::host::SessionSettings;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The fake plug-in's shared library, found through the build directory that the build defines.
const char* const fakePlugin = NORVA_BINARY_DIR "/lib/libnorva_fake_plugin.so";

class HostInProcess : public ::testing::Test {
protected:
    // One QApplication serves the whole suite. argc and argv are static because QApplication keeps
    // referring to them for as long as it lives.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "host_test";
        static char* argv[] = {name, nullptr};
        static QApplication app(argc, argv);
    }

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "norva-host-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so pattern then names the newly created directory.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        log_ = dir_ / "calls.txt";
        // The log is set before loadPlugin so the fake records from its very first export. The
        // throw switch is cleared in case an earlier test left it set.
        setenv("NORVA_FAKE_PLUGIN_LOG", log_.c_str(), 1);
        unsetenv("NORVA_FAKE_PLUGIN_THROW");
        host_ = std::make_unique<Host>(QString::fromStdString((dir_ / "norva.db").string()),
                                       QStringLiteral("portaria"));
        ASSERT_TRUE(host_->databaseCreated());
        // The order is default settings, then the plug-in, then a synchronise. Whatever the
        // plug-in records here stays in the log, so a test that inspects the log calls calls()
        // first.
        host_->apply(SessionSettings{});
        host_->loadPlugin(QString::fromUtf8(fakePlugin));
        host_->synchronise();
    }
    void TearDown() override {
        // The host is destroyed first, before the environment is reset and the directory holding
        // its database is removed. The error_code form keeps a failed removal from throwing.
        host_.reset();
        unsetenv("NORVA_FAKE_PLUGIN_LOG");
        unsetenv("NORVA_FAKE_PLUGIN_THROW");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The calls recorded since the last look.
    std::vector<std::string> calls() {
        // A missing log opens as a failed stream and gives no lines.
        std::ifstream f(log_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(f, line);)
            lines.push_back(line);
        // Removing the file after reading means the next call sees only lines written since then.
        // The fake appends to the log and creates the file again when it is missing.
        fs::remove(log_);
        return lines;
    }

    fs::path dir_, log_;
    std::unique_ptr<Host> host_;
};

// Answers the next message box; its text lands in the returned string.
std::shared_ptr<QString> answerNextMessageBox() {
    // The string is shared so it outlives this function; the timer fills it in later.
    auto text = std::make_shared<QString>();
    auto* poll = new QTimer;
    // The box runs its own event loop inside the call under test, so only a timer polling every 10
    // ms can reach it. The timer answers one box, then stops and deletes itself.
    QObject::connect(poll, &QTimer::timeout, [poll, text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *text = box->text();
            box->accept();
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(10);
    return text;
}

TEST_F(HostInProcess, SessionMenuChangesAreHandedOverAtAFreshDBSync) {
    // Drops what SetUp's synchronise recorded.
    calls();
    MainWindow window(*host_);
    auto* summary = window.findChild<QLabel*>(QStringLiteral("sessionSummary"));
    auto* english = window.findChild<QAction*>(QStringLiteral("actionLanguage3"));
    auto* denyUpdate = window.findChild<QAction*>(QStringLiteral("actionDenyUpdate"));
    ASSERT_TRUE(summary && english && denyUpdate);

    // Each menu change leads to a fresh DBSync with the rows written again, so the log shows two
    // full rounds. Only the second round has the update flag: "flags null 1 null".
    english->trigger();
    denyUpdate->trigger();
    // The server-name row carries the database path and is the second parameter row.
    const std::string server = "row *BDE*SERVER NAME=" + (dir_ / "norva.db").string() + " #2";
    EXPECT_THAT(calls(),
                ElementsAre("DBSync live", "row *BDE*LANGUAGE=3 #1", server,
                            "row *BDE*USER NAME=PORTARIA #3", "row *BDE*DEFAULT COMPANY=1 #4",
                            "user PORTARIA", "company 1", "flags null null null", "clock 0",
                            "DBSync live", "row *BDE*LANGUAGE=3 #1", server,
                            "row *BDE*USER NAME=PORTARIA #3", "row *BDE*DEFAULT COMPANY=1 #4",
                            "user PORTARIA", "company 1", "flags null 1 null", "clock 0"));
    EXPECT_TRUE(english->isChecked());
    EXPECT_TRUE(denyUpdate->isChecked());
    EXPECT_THAT(summary->text().toStdString(), HasSubstr("Idioma: English"));
    EXPECT_THAT(summary->text().toStdString(), HasSubstr("Negado: alteração"));

    // The server reads its clock offset at every statement, so that change needs no DBSync;
    // a bare one afterwards shows the server clock moved and no rows were written.
    SessionSettings s = host_->settings();
    s.clockOffsetMinutes = -240;
    ASSERT_TRUE(window.change(s));
    EXPECT_THAT(calls(), IsEmpty());
    host_->dbSync();
    EXPECT_THAT(calls(), ElementsAre("DBSync live", "user PORTARIA", "company 1",
                                     "flags null 1 null", "clock -240"));
}

TEST_F(HostInProcess, PluginFailuresAreShownAndTheHostGoesOn) {
    MainWindow window(*host_);
    setenv("NORVA_FAKE_PLUGIN_THROW", "EX_F_Visita", 1);
    auto shown = answerNextMessageBox();
    // openRegister answers false when EX_F_Visita throws, and the exception's text is what the box
    // showed.
    EXPECT_FALSE(window.openRegister(true));
    EXPECT_EQ(*shown, QStringLiteral("EX_F_Visita failed on purpose"));

    // A failed DBSync after a change leaves the items showing what the session now holds.
    setenv("NORVA_FAKE_PLUGIN_THROW", "DBSync", 1);
    // A new watcher is needed for the next box, because the previous one stopped after answering.
    shown = answerNextMessageBox();
    window.findChild<QAction*>(QStringLiteral("actionDenyInsert"))->trigger();
    EXPECT_EQ(*shown, QStringLiteral("DBSync failed on purpose"));
    EXPECT_TRUE(host_->settings().denyInsert);
    EXPECT_TRUE(window.findChild<QAction*>(QStringLiteral("actionDenyInsert"))->isChecked());

    // LibExit's error still comes out after the library is gone and the session closed.
    setenv("NORVA_FAKE_PLUGIN_THROW", "LibExit", 1);
    calls();
    try {
        host_->shutdown();
        ADD_FAILURE() << "LibExit's error was swallowed";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "LibExit failed on purpose");
    }
    EXPECT_FALSE(host_->pluginLoaded());
    EXPECT_THAT(calls(), ElementsAre("LibExit"));
    EXPECT_NO_THROW(host_->shutdown()) << "nothing of the plug-in is called twice";
}

TEST(PluginLibrary, UnusableLibrariesSayWhy) {
    struct Case {
        std::string path;
        std::string message;
    };
    // A missing file, a file that is not a library, and a library that lacks the DBSync export
    // each give their own message.
    const Case cases[] = {
        {"/nonexistent/libnorva_visitas.so", "Plug-in not found: /nonexistent/"},
        {NORVA_SOURCE_DIR "/host/Host.h", "Cannot load the plug-in"},
        {NORVA_BINARY_DIR "/lib/libnorva_server.so", "does not export DBSync"},
    };
    for (const auto& c : cases) {
        try {
            PluginLibrary plugin(QString::fromStdString(c.path));
            ADD_FAILURE() << "loaded " << c.path;
        } catch (const PluginLibrary::LoadError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.path;
        }
    }
}

} // namespace
