/*
 * Tests guarded() and connectGuarded(), which run a callable or slot and catch anything it throws.
 * A std::exception goes to the ModuleApplication's exception hook if one is set; otherwise, and
 * whenever no application object exists, its text is shown as an Ok-only error box through
 * MessageService. The fixture's responder answers every box and records it, so tests can read
 * shownErrors(). SilentAbort is dropped without any display, and failures inside the hook or the
 * display do not escape.
 */
#include "ui/Guard.h"

#include "db/SilentAbort.h"
#include "ui/MessageService.h"
#include "ui/ModuleApplication.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace norva::ui;

namespace {

// Every box is answered and recorded; a test reads the texts of the error boxes.
class GuardTest : public ::testing::Test {
protected:
    // The responder answers Ok at once, so no real modal box blocks, and every message is still
    // recorded in asked().
    void SetUp() override {
        app = ModuleApplication::create();
        MessageService::setResponder([](const Message&) { return Answer::Ok; });
    }
    // Destroys the application and clears the responder and the record, so one test's hook or
    // boxes never reach the next test.
    void TearDown() override {
        ModuleApplication::destroy();
        MessageService::clearResponder();
        MessageService::clearAsked();
    }

    // Also checks that every recorded box is an error with only an Ok button.
    static QStringList shownErrors() {
        QStringList texts;
        for (const Message& m : MessageService::asked()) {
            EXPECT_EQ(m.kind, MessageKind::Error);
            EXPECT_EQ(m.buttons, Buttons::Ok);
            texts << m.text;
        }
        return texts;
    }

    ModuleApplication* app = nullptr;
};

class Form : public QObject {
public:
    void B_NovoClick() { throw std::runtime_error("ORA-01400: cannot insert NULL"); }
};

} // namespace

TEST_F(GuardTest, AnExceptionLeavingAHandlerGoesToTheHookInsteadOfABox) {
    std::vector<std::string> seen;
    app->setExceptionHook([&](const std::exception& e) { seen.push_back(e.what()); });
    EXPECT_TRUE(app->hasExceptionHook());

    guarded([] { throw std::runtime_error("ORA-00001: unique constraint violated"); });

    EXPECT_EQ(seen, std::vector<std::string>{"ORA-00001: unique constraint violated"});
    EXPECT_TRUE(shownErrors().isEmpty());
}

TEST_F(GuardTest, ASilentAbortReachesNeitherHookNorDisplay) {
    int hookCalls = 0;
    app->setExceptionHook([&](const std::exception&) { ++hookCalls; });
    guarded([] { throw norva::db::SilentAbort(); });

    // An empty function removes the hook.
    app->setExceptionHook({});
    guarded([] { throw norva::db::SilentAbort(); });

    // SilentAbort stays silent even when there is no application object.
    ModuleApplication::destroy();
    guarded([] { throw norva::db::SilentAbort(); });

    EXPECT_EQ(hookCalls, 0);
    EXPECT_TRUE(shownErrors().isEmpty());
}

TEST_F(GuardTest, WithoutAHookTheDefaultDisplayShowsTheText) {
    // A hook that was removed again restores the default display.
    app->setExceptionHook([](const std::exception&) { FAIL() << "hook was removed"; });
    app->setExceptionHook({});
    EXPECT_FALSE(app->hasExceptionHook());
    guarded([] { throw std::runtime_error("Não foi possível gravar a visita"); });

    // An exception that is not a std::exception is shown with the fixed text "Erro desconhecido.".
    guarded([] { throw 42; });

    // No application object at all (a screen used before the module is set up).
    ModuleApplication::destroy();
    guarded([] { throw std::invalid_argument("Código inválido"); });

    EXPECT_EQ(shownErrors(), QStringList({"Não foi possível gravar a visita", "Erro desconhecido.",
                                          "Código inválido"}));
}

TEST_F(GuardTest, NothingEscapesWhenTheHookOrTheDisplayFails) {
    // A hook that throws a std::exception has that exception's text shown, and the original is not
    // shown.
    app->setExceptionHook([](const std::exception&) { throw std::runtime_error("F_Erro falhou"); });
    EXPECT_NO_THROW(guarded([] { throw std::runtime_error("original"); }));
    EXPECT_EQ(shownErrors(), QStringList({"F_Erro falhou"}));

    MessageService::clearAsked();
    // A hook that throws SilentAbort ends the handling without any box.
    app->setExceptionHook([](const std::exception&) { throw norva::db::SilentAbort(); });
    EXPECT_NO_THROW(guarded([] { throw std::runtime_error("original"); }));
    EXPECT_TRUE(shownErrors().isEmpty());

    // Here both the hook and the display throw, and nothing escapes either guarded() or a direct
    // handleException().
    app->setExceptionHook([](const std::exception&) { throw 7; });
    MessageService::setResponder([](const Message&) -> Answer { throw std::bad_alloc(); });
    EXPECT_NO_THROW(guarded([] { throw std::runtime_error("original"); }));
    EXPECT_NO_THROW(app->handleException(std::runtime_error("direct")));
}

TEST_F(GuardTest, GuardedConnectionsRouteSlotExceptionsToTheHook) {
    std::vector<std::string> seen;
    app->setExceptionHook([&](const std::exception& e) { seen.push_back(e.what()); });

    QPushButton button;
    button.setCheckable(true);
    Form form;
    // clicked(bool) drives a member slot that takes no argument...
    connectGuarded(&button, &QPushButton::clicked, &form, &Form::B_NovoClick);
    // ...and a lambda that takes the signal's argument.
    std::vector<bool> checkedStates;
    // The lambda takes the clicked(bool) argument, while the member slot above ignores it.
    connectGuarded(&button, &QPushButton::clicked, &form, [&](bool checked) {
        checkedStates.push_back(checked);
        throw std::runtime_error("segundo");
    });

    // Each click runs both connections in the order they were connected, so the hook sees two
    // exceptions per click.
    EXPECT_NO_THROW(button.click());
    EXPECT_NO_THROW(button.click());

    EXPECT_EQ(seen, (std::vector<std::string>{"ORA-01400: cannot insert NULL", "segundo",
                                              "ORA-01400: cannot insert NULL", "segundo"}));
    // The checkable button reports true and then false on successive clicks.
    EXPECT_EQ(checkedStates, (std::vector<bool>{true, false}));
}
