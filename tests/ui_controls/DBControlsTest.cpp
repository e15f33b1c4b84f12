// The data-aware edits, memo, label, combo box and navigator, driven by keys and focus in a
// shown window over the embedded database.

#include "ControlsDatabase.h"
#include "ui/DBComboBox.h"
#include "ui/DBDateEdit.h"
#include "ui/DBDateTimeEdit.h"
#include "ui/DBEdit.h"
#include "ui/DBMemo.h"
#include "ui/DBNavigator.h"
#include "ui/DBText.h"
#include "ui/DBTimeEdit.h"
#include "ui/MessageService.h"

#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace norva;
using db::DataSetState;

namespace {

class DBControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink line edit exists only to take focus away from a control, which is what triggers
        // its focus-out write.
        auto* layout = new QVBoxLayout(&window);
        sink = new QLineEdit(&window);
        sink->setObjectName(QStringLiteral("Sink"));
        layout->addWidget(sink);
        // The responder reads answer through this on every question, so a test can change the
        // answer between clicks; clearAsked makes asked() count only this test's messages.
        ui::MessageService::setResponder([this](const ui::Message&) { return answer; });
        ui::MessageService::clearAsked();
    }
    // Clears the responder so a lambda that captures this fixture does not outlive it.
    void TearDown() override { ui::MessageService::clearResponder(); }

    // Binds a new control to the shared data source and to the field; the object name is the field
    // name.
    template <typename Control> Control* add(const char* field) {
        auto* control = new Control(&window);
        control->setObjectName(QString::fromLatin1(field));
        control->setDataSource(&data.source);
        control->setDataField(QString::fromLatin1(field));
        window.layout()->addWidget(control);
        return control;
    }
    // Waits until the window is active so that focus changes and key clicks reach the controls.
    void show() {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // processEvents lets the focus-in and focus-out handlers run before the test checks their
    // effects.
    static void focus(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
    }
    // Replaces the whole text of a line edit by typing keys into it.
    static void typeInto(QLineEdit* edit, const QString& keys) {
        // Select all plus Delete empties the edit; putting the cursor at 0 then makes a masked
        // edit fill from its first position.
        focus(edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, keys);
    }
    // Reads the field in the query, not the control, so it shows what has actually been written.
    std::string text(const char* field) { return data.query.fieldByName(field).asString(); }

    // Declared before window, so the window and its controls are destroyed before the data source
    // they point at.
    ControlsDatabase data;
    ui::Answer answer = ui::Answer::Yes;
    QWidget window;
    QLineEdit* sink = nullptr;
};

// With upper case on, the typed "maria" is shown as MARIA; the field keeps ANA until focus leaves,
// and onExit sees the value already written.
TEST_F(DBControlsTest, TypingEditsTheRecordAndWritesTheFieldOnFocusOut) {
    auto* edit = add<ui::DBEdit>("NOME");
    edit->setUpperCase(true);
    std::vector<std::string> seenOnExit;
    edit->onExit = [&] { seenOnExit.push_back(text("NOME")); };
    show();
    EXPECT_EQ(edit->text(), QStringLiteral("ANA"));
    EXPECT_FALSE(edit->isReadOnly());

    typeInto(edit, QStringLiteral("maria"));
    EXPECT_EQ(data.query.state(), DataSetState::Edit) << "typing starts Edit";
    EXPECT_EQ(edit->text(), QStringLiteral("MARIA"));
    EXPECT_EQ(text("NOME"), "ANA") << "the field waits for the exit";
    EXPECT_TRUE(edit->pending());

    focus(sink);
    EXPECT_EQ(text("NOME"), "MARIA");
    EXPECT_FALSE(edit->pending());
    EXPECT_EQ(seenOnExit, std::vector<std::string>{"MARIA"})
        << "the exit hook runs after the write";
}

// Return writes "Carla" at once; Escape then drops " Souza" and shows the last written text, so
// the later focus-out writes nothing new.
TEST_F(DBControlsTest, EnterWritesAndEscapeDropsTheTyping) {
    auto* edit = add<ui::DBEdit>("NOME");
    show();
    typeInto(edit, QStringLiteral("Carla"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(text("NOME"), "Carla");

    QTest::keyClicks(edit, QStringLiteral(" Souza"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("Carla"));
    focus(sink);
    EXPECT_EQ(text("NOME"), "Carla");
}

// Controls follow a field changed in code while in Edit, a cancel followed by next, and the DATA
// display format; closing empties them and makes the edit read-only.
TEST_F(DBControlsTest, ControlsFollowFieldChangesScrollsAndTheDatasetState) {
    auto* edit = add<ui::DBEdit>("NOME");
    auto* label = add<ui::DBText>("NOME");
    auto* day = add<ui::DBText>("DATA");
    data.query.fieldByName("DATA").setDisplayFormat("DD/MM/YYYY");
    show();
    EXPECT_EQ(label->text(), QStringLiteral("ANA"));

    data.query.edit();
    data.query.fieldByName("NOME").setAsString("Açougue");
    EXPECT_EQ(edit->text(), QStringLiteral("Açougue"));
    EXPECT_EQ(label->text(), QStringLiteral("Açougue"));
    data.query.cancel();
    data.query.next();
    EXPECT_EQ(edit->text(), QStringLiteral("BRUNO"));
    EXPECT_EQ(label->text(), QStringLiteral("BRUNO"));
    EXPECT_EQ(day->text(), QStringLiteral("04/06/2024"));

    data.query.close();
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(label->text(), QString());
    focus(edit);
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QString()) << "nothing to edit on a closed dataset";

    // setDataReadOnly keeps this edit read-only after the reopen, while the first edit becomes
    // editable again.
    auto* bound = add<ui::DBEdit>("NOME");
    bound->setDataReadOnly(true);
    data.query.open();
    EXPECT_TRUE(bound->isReadOnly());
    EXPECT_FALSE(edit->isReadOnly());
}

TEST_F(DBControlsTest, TheFieldsMaskGovernsTypingAndStoresWithoutLiterals) {
    // Mask fields are split by ';': '>' upper-cases, 'c' takes any character, '9' a digit, 0 drops
    // literals from the stored value and '_' is the blank. The third case types only "xy", so the
    // rest stays blank and "XY" is stored.
    struct Case {
        const char* mask;
        const char* keys;
        const char* shown;
        const char* stored;
    } cases[] = {
        {">ccc-999;0;_", "abc123", "ABC-123", "ABC123"},
        {">ccc-9c99;0;_", "abc1d23", "ABC-1D23", "ABC1D23"},
        {">ccc-9c99;0;_", "xy", "XY_-____", "XY"},
    };
    auto* edit = add<ui::DBEdit>("PLACA");
    edit->setUpperCase(true);
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask + std::string(" ") + c.keys);
        // A fresh inserted record per case, cancelled at the end, so cases do not see each other's
        // values.
        data.query.insert();
        // Set after the record is shown, as a form does when it is shown.
        data.query.fieldByName("PLACA").setEditMask(c.mask);
        typeInto(edit, QString::fromLatin1(c.keys));
        EXPECT_EQ(edit->displayText(), QString::fromLatin1(c.shown));
        focus(sink);
        EXPECT_EQ(text("PLACA"), c.stored);
        EXPECT_EQ(edit->displayText(), QString::fromLatin1(c.shown))
            << "shown again from the field";
        data.query.cancel();
    }
}

// Kind chooses which part the edit replaces: Time keeps 3 June 2024 and stores 17:45, Date keeps
// 10:15 and stores 25 December, DateTime replaces both, and an empty text makes the field null.
TEST_F(DBControlsTest, DateAndTimeEditsReplaceOnlyTheirPartOfTheValue) {
    struct Case {
        const char* name;
        ui::DBDateTimeEdit::Kind kind;
        const char* field;
        const char* shownBefore;
        const char* keys;
        double stored; // NAN: null
    } cases[] = {
        {"time keeps the date", ui::DBDateTimeEdit::Kind::Time, "HORA", "08:30", "1745",
         ControlsDatabase::at(2024, 6, 3, 17, 45)},
        {"date keeps the time", ui::DBDateTimeEdit::Kind::Date, "DATA", "03/06/2024", "25122024",
         ControlsDatabase::at(2024, 12, 25, 10, 15)},
        {"date and time", ui::DBDateTimeEdit::Kind::DateTime, "HORA", "03/06/2024 08:30",
         "010720240905", ControlsDatabase::at(2024, 7, 1, 9, 5)},
        {"emptied", ui::DBDateTimeEdit::Kind::DateTime, "HORA", "03/06/2024 08:30", "", NAN},
    };
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new edit per case, deleted at the end, so each one starts bound to record 1 with its
        // own kind.
        auto* edit = new ui::DBDateTimeEdit(c.kind, &window);
        window.layout()->addWidget(edit);
        edit->setDataSource(&data.source);
        edit->setDataField(QString::fromLatin1(c.field));
        EXPECT_EQ(edit->displayText(), QString::fromLatin1(c.shownBefore));
        typeInto(edit, QString::fromLatin1(c.keys));
        focus(sink);
        const db::Field& f = data.query.fieldByName(c.field);
        if (std::isnan(c.stored))
            EXPECT_TRUE(f.isNull());
        else
            EXPECT_NEAR(f.asDateTime(), c.stored, 1e-6);
        data.query.cancel();
        delete edit;
    }
    // No message at all means no case was treated as an invalid value.
    EXPECT_TRUE(ui::MessageService::asked().empty());
}

// 31/02/2024 and 24:60 do not exist; each must raise exactly one error mentioning validity and
// keep the focus in the edit, and Escape then drops the typing.
TEST_F(DBControlsTest, AnInvalidDateIsRefusedAndKeepsTheFocus) {
    auto* date = add<ui::DBDateEdit>("DATA");
    auto* time = add<ui::DBTimeEdit>("HORA");
    show();
    for (auto [edit, keys] : {std::pair<ui::DBEdit*, const char*>{date, "31022024"},
                              std::pair<ui::DBEdit*, const char*>{time, "2460"}}) {
        ui::MessageService::clearAsked();
        typeInto(edit, QString::fromLatin1(keys));
        focus(sink);
        ASSERT_EQ(ui::MessageService::asked().size(), 1u);
        EXPECT_EQ(ui::MessageService::asked()[0].kind, ui::MessageKind::Error);
        EXPECT_TRUE(ui::MessageService::asked()[0].text.contains(QStringLiteral("válid")));
        EXPECT_TRUE(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Escape);
    }
    // Both fields still hold the row 1 values, so neither refused text reached the record.
    EXPECT_NEAR(data.query.fieldByName("DATA").asDateTime(),
                ControlsDatabase::at(2024, 6, 3, 10, 15), 1e-6);
    EXPECT_NEAR(data.query.fieldByName("HORA").asDateTime(),
                ControlsDatabase::at(2024, 6, 3, 8, 30), 1e-6);
}

// In a memo Return adds a new line instead of writing; the field changes only on focus out, and
// onExit runs once for it.
TEST_F(DBControlsTest, MemoTakesNewLinesAndWritesOnFocusOut) {
    auto* memo = add<ui::DBMemo>("OBS");
    int exits = 0;
    memo->onExit = [&] { ++exits; };
    show();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("primeira"));
    focus(memo);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("segunda"));
    EXPECT_EQ(data.query.state(), DataSetState::Edit);
    EXPECT_EQ(text("OBS"), "primeira");
    focus(sink);
    EXPECT_EQ(text("OBS"), "primeira\nsegunda");
    EXPECT_EQ(exits, 1);
}

// Key_Down moves from SIM to NAO and writes the field at once, with no focus-out needed; a value
// missing from the list leaves the index at -1.
TEST_F(DBControlsTest, ComboBoxShowsAndWritesTheChosenItem) {
    auto* combo = add<ui::DBComboBox>("STATUS");
    combo->addItems({QStringLiteral("SIM"), QStringLiteral("NAO")});
    combo->reset();
    show();
    EXPECT_EQ(combo->currentText(), QStringLiteral("SIM"));
    focus(combo);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(data.query.state(), DataSetState::Edit);
    EXPECT_EQ(text("STATUS"), "NAO");
    data.query.post();
    data.query.next();
    data.query.edit();
    data.query.fieldByName("STATUS").setAsString("TALVEZ");
    EXPECT_EQ(combo->currentIndex(), -1) << "a value outside the list selects nothing";
}

// Insert adds a third record in Insert state until cancel. With answer No, delete asks one
// question and keeps both records; with Yes it removes one.
TEST_F(DBControlsTest, NavigatorInsertsAndDeletesWithOrWithoutConfirmation) {
    auto* navigator = new ui::DBNavigator(&window);
    navigator->setDataSource(&data.source);
    show();
    EXPECT_TRUE(navigator->insertButton()->isEnabled());
    EXPECT_TRUE(navigator->deleteButton()->isEnabled());
    EXPECT_TRUE(navigator->insertButton()->autoRaise()) << "flat";

    navigator->insertButton()->click();
    EXPECT_EQ(data.query.state(), DataSetState::Insert);
    EXPECT_EQ(data.query.recordCount(), 3);
    data.query.cancel();

    answer = ui::Answer::No;
    navigator->deleteButton()->click();
    EXPECT_EQ(data.query.recordCount(), 2);
    ASSERT_EQ(ui::MessageService::asked().size(), 1u);
    EXPECT_EQ(ui::MessageService::asked()[0].text, QStringLiteral("Excluir registro?"));

    answer = ui::Answer::Yes;
    navigator->deleteButton()->click();
    EXPECT_EQ(data.query.recordCount(), 1);

    ui::MessageService::clearAsked();
    // Without confirmation delete asks nothing; with no records left the delete button is
    // disabled, and a closed dataset also disables insert.
    navigator->setConfirmDelete(false);
    navigator->deleteButton()->click();
    EXPECT_EQ(data.query.recordCount(), 0);
    EXPECT_TRUE(ui::MessageService::asked().empty());
    EXPECT_FALSE(navigator->deleteButton()->isEnabled()) << "nothing left to delete";

    data.query.close();
    EXPECT_FALSE(navigator->insertButton()->isEnabled());
}

} // namespace
