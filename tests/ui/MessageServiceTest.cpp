/*
 * Tests MessageService in two modes. When a responder is set, show() and its helpers return the
 * responder's answer and record each Message in asked(). When no responder is set, a real modal
 * QMessageBox parented to the application's handle widget is shown, and nothing is recorded. The
 * modal tests drive the box from a polling timer, because show() blocks until the box is closed.
 */
#include "ui/MessageService.h"

#include "ui/ModuleApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace norva::ui;

TEST(MessageServiceTest, TheResponderAnswersAndEveryMessageIsRecorded) {
    // Answers Ok for Ok-only boxes, No for YesNo and Cancel for YesNoCancel, so each returned
    // value shows which buttons were asked for.
    MessageService::setResponder([](const Message& m) {
        if (m.buttons == Buttons::Ok)
            return Answer::Ok;
        return m.buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    });

    // warning(), error() and information() each produce an Ok-only message with an empty caption.
    MessageService::warning("Informe a data de saída.");
    MessageService::error("ORA-00942");
    MessageService::information("Gravado.");
    // confirm() defaults to YesNo buttons when none are given.
    EXPECT_EQ(MessageService::confirm("Excluir a visita?"), Answer::No);
    EXPECT_EQ(MessageService::confirm("Salvar alterações?", Buttons::YesNoCancel), Answer::Cancel);
    // The Message fields are given in the order kind, text, buttons, caption.
    EXPECT_EQ(MessageService::show({MessageKind::Information, "Pronto", Buttons::Ok, "Listagem"}),
              Answer::Ok);

    const std::vector<Message> asked = MessageService::asked();
    ASSERT_EQ(asked.size(), 6u);
    struct Expected {
        MessageKind kind;
        const char* text;
        Buttons buttons;
        const char* caption;
    };
    const Expected expected[] = {
        {MessageKind::Warning, "Informe a data de saída.", Buttons::Ok, ""},
        {MessageKind::Error, "ORA-00942", Buttons::Ok, ""},
        {MessageKind::Information, "Gravado.", Buttons::Ok, ""},
        {MessageKind::Confirmation, "Excluir a visita?", Buttons::YesNo, ""},
        {MessageKind::Confirmation, "Salvar alterações?", Buttons::YesNoCancel, ""},
        {MessageKind::Information, "Pronto", Buttons::Ok, "Listagem"},
    };
    for (std::size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(asked[i].kind, expected[i].kind);
        EXPECT_EQ(asked[i].text, QString::fromUtf8(expected[i].text));
        EXPECT_EQ(asked[i].buttons, expected[i].buttons);
        EXPECT_EQ(asked[i].caption, QString::fromUtf8(expected[i].caption));
    }

    MessageService::clearAsked();
    EXPECT_TRUE(MessageService::asked().empty());
    MessageService::clearResponder();
}

namespace {

// Acts on the next message box once its modal loop runs.
void onNextBox(std::function<void(QMessageBox&)> act) {
    // The timer has no parent and polls every 5 ms, because the box only appears once show()
    // enters its modal loop. Once the box is found, the timer stops and deletes itself before act
    // runs, so act runs only once.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*box);
        }
    });
    timer->start();
}

// Sorting makes the comparison independent of the order the box lays out its buttons.
QStringList buttonTexts(const QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* b : box.buttons())
        texts << b->text();
    texts.sort();
    return texts;
}

} // namespace

TEST(MessageServiceTest, WithoutResponderAModalBoxWithPortugueseButtonsIsShown) {
    ModuleApplication* app = ModuleApplication::create();
    // Creates the hidden handle widget that each box is expected to have as its parent.
    app->ensureHandle();

    struct Case {
        Message message;
        QMessageBox::Icon icon;
        QStringList buttons;
        QString click;
        Answer answer;
        QString caption;
    };
    // An empty caption gives the window title "Portaria". Button texts are Portuguese, and the
    // clicked text picks the Answer returned.
    const Case cases[] = {
        {{MessageKind::Error, "ORA-00942", Buttons::Ok, {}},
         QMessageBox::Critical,
         {"OK"},
         "OK",
         Answer::Ok,
         "Portaria"},
        {{MessageKind::Warning, "Informe a data.", Buttons::Ok, "Visitas"},
         QMessageBox::Warning,
         {"OK"},
         "OK",
         Answer::Ok,
         "Visitas"},
        {{MessageKind::Information, "Gravado.", Buttons::Ok, {}},
         QMessageBox::Information,
         {"OK"},
         "OK",
         Answer::Ok,
         "Portaria"},
        {{MessageKind::Confirmation, "Excluir?", Buttons::YesNo, {}},
         QMessageBox::Question,
         {"Não", "Sim"},
         "Não",
         Answer::No,
         "Portaria"},
        {{MessageKind::Confirmation, "Salvar?", Buttons::YesNoCancel, {}},
         QMessageBox::Question,
         {"Cancelar", "Não", "Sim"},
         "Cancelar",
         Answer::Cancel,
         "Portaria"},
        {{MessageKind::Confirmation, "Salvar?", Buttons::YesNoCancel, {}},
         QMessageBox::Question,
         {"Cancelar", "Não", "Sim"},
         "Sim",
         Answer::Yes,
         "Portaria"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.text.toStdString() + " / " + c.click.toStdString());
        // Capturing c by reference works because show() below does not return until this callback
        // has closed the box.
        onNextBox([&](QMessageBox& box) {
            EXPECT_EQ(box.text(), c.message.text);
            EXPECT_EQ(box.windowTitle(), c.caption);
            EXPECT_EQ(box.icon(), c.icon);
            EXPECT_EQ(box.parentWidget(), app->handleWidget());
            EXPECT_EQ(buttonTexts(box), c.buttons);
            for (QAbstractButton* b : box.buttons()) {
                if (b->text() == c.click) {
                    b->click();
                    return;
                }
            }
            // Rejecting the box ends the modal loop, so a missing button fails the test instead of
            // leaving it hanging.
            ADD_FAILURE() << "no button " << c.click.toStdString();
            box.reject();
        });
        EXPECT_EQ(MessageService::show(c.message), c.answer);
    }
    // Boxes shown without a responder are not added to asked().
    EXPECT_TRUE(MessageService::asked().empty());
    ModuleApplication::destroy();
}
