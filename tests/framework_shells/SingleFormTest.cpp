/*
 * Runs the single-form shell under Qt Test. TF_Teste adds edits, a memo, a grid and a marked grid
 * site, and counts calls to each handler it overrides. The SingleForm fixture builds it with
 * createForm, shows it and waits until it is active, because focus and key tests need the active
 * window. The tests check what Enter does in each kind of control, the kinds EnterKey reports for
 * each form type, how Escape closes a form and ends a modal run, when the form handlers run, and
 * how the form looks.
 */
#include "framework/EnterKey.h"
#include "framework/TF_Single_Form5.h"
#include "ui/ModuleApplication.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

using norva::framework::EnterKey;
using norva::framework::TF_Single_Form5;

namespace {

// A descendant as the module's screens write them: its own controls and handlers that
// extend the inherited ones.
class TF_Teste : public TF_Single_Form5 {
public:
    // Controls are created in the order Edit1, Edit2, Memo1, Grid1, Site, Edit3, and Qt's default
    // tab chain follows creation order. The Enter tests rely on this order, for example Memo1
    // moving on to Grid1 and SiteView moving on to Edit3.
    explicit TF_Teste(QWidget* parent = nullptr) : TF_Single_Form5(parent) {
        setObjectName(QStringLiteral("F_Teste"));
        auto* layout = new QVBoxLayout(this);
        Edit1 = add(new QLineEdit(this), "Edit1");
        Edit2 = add(new QLineEdit(this), "Edit2");
        Memo1 = add(new QPlainTextEdit(this), "Memo1");
        Grid1 = add(new QTableView(this), "Grid1");
        Grid1->setModel(new QStandardItemModel(2, 3, Grid1));
        Site = add(new QWidget(this), "cxGrid1");
        auto* siteLayout = new QVBoxLayout(Site);
        SiteView = new QTableView(Site);
        SiteView->setModel(new QStandardItemModel(2, 3, SiteView));
        siteLayout->addWidget(SiteView);
        // Site is a plain widget with its own QTableView inside. Marking it lets kindOf report
        // SiteView as GridSite rather than DataGrid.
        EnterKey::markGridSite(Site);
        Edit3 = add(new QLineEdit(this), "Edit3");
        for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2),
                           static_cast<QWidget*>(Memo1), static_cast<QWidget*>(Grid1), Site,
                           static_cast<QWidget*>(Edit3)})
            layout->addWidget(w);
        resize(400, 600);
    }

    // Each override counts first and then calls the base handler, so the tests can see both the
    // count and the base behaviour.
    void FormCreate() override {
        TF_Single_Form5::FormCreate();
        ++created;
    }
    void FormShow() override {
        TF_Single_Form5::FormShow();
        ++shown;
    }
    // The key is recorded before the base handler runs, so keys holds it as it arrived, even if
    // the base then consumes it.
    void FormKeyPress(QChar& key) override {
        keys += key;
        TF_Single_Form5::FormKeyPress(key);
    }
    // With failOnClose set, the throw happens before the base handler, so the form is never
    // closed.
    void B_SairClick() override {
        ++sairClicks;
        if (failOnClose)
            throw std::runtime_error("falha ao fechar");
        TF_Single_Form5::B_SairClick();
    }
    void Sair1Click() override {
        ++sair1Clicks;
        TF_Single_Form5::Sair1Click();
    }

    // Sets the object name and returns the same pointer with its concrete type, so each field
    // keeps its own class while lookups by name still find it.
    template <typename W> W* add(W* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QPlainTextEdit* Memo1;
    QTableView* Grid1;
    QWidget* Site;
    QTableView* SiteView;
    QLineEdit* Edit3;
    int created = 0;
    int shown = 0;
    int sairClicks = 0;
    int sair1Clicks = 0;
    bool failOnClose = false;
    QString keys;
};

class SingleForm : public ::testing::Test {
protected:
    void SetUp() override {
        // createForm returns a raw pointer that TearDown deletes. HandlersRunOnce expects
        // FormCreate to have run exactly once by the time show returns.
        form = TF_Single_Form5::createForm<TF_Teste>();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void TearDown() override { delete form; }

    void focus(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), w);
    }

    TF_Teste* form = nullptr;
};

TEST_F(SingleForm, EnterInAnEditMovesTheFocusOnAndTypesNothing) {
    form->Edit1->setText(QStringLiteral("abc"));
    focus(form->Edit1);
    QSignalSpy returned(form->Edit1, &QLineEdit::returnPressed);
    // The spy on returnPressed shows whether the key reached the QLineEdit. It should stay at 0
    // while focus moves on.
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->Edit2);
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("abc"));
    EXPECT_EQ(returned.count(), 0) << "the edit must not see the key";
    EXPECT_EQ(form->keys, QStringLiteral("\r")) << "the descendant's handler saw it first";

    // Keypad Enter and Shift+Enter are Enter too; other keys type as usual.
    QTest::keyClick(form->Edit2, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1);
    focus(form->Edit3);
    QTest::keyClick(form->Edit3, Qt::Key_Return, Qt::ShiftModifier);
    // Edit3 is last in the chain, so Shift+Enter moves forward and wraps to Edit1 instead of going
    // back.
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1) << "tab order wraps round the form";
    // Entered as by Tab, the edit's text is selected, so typing replaces it.
    QTest::keyClicks(form->Edit1, QStringLiteral("d"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("d"));
}

TEST_F(SingleForm, EnterInAGridMovesItsSelectedColumnAndReachesTheGrid) {
    struct Case {
        int from;
        QList<int> hidden;
        int to;
    };
    // Example: in {2, {0}, 1}, column 0 is hidden. Enter on the last column wraps to the first
    // shown column, which is 1, not 0.
    const Case cases[] = {
        {0, {}, 1},  {2, {}, 0},               // the last column goes back to the first
        {0, {1}, 2}, {1, {0}, 2}, {2, {0}, 1}, // wraps to the first column shown
    };
    focus(form->Grid1);
    QSignalSpy activated(form->Grid1, &QAbstractItemView::activated);
    for (const Case& c : cases) {
        // Every column is reset on each pass, so hidden columns from an earlier case do not leak
        // into the next one.
        for (int col = 0; col < 3; ++col)
            form->Grid1->setColumnHidden(col, c.hidden.contains(col));
        form->Grid1->setCurrentIndex(form->Grid1->model()->index(1, c.from));
        // Clearing the spy per case means a count of 1 measures only this key press.
        activated.clear();
        QTest::keyClick(form->Grid1, Qt::Key_Return);
        EXPECT_EQ(form->Grid1->currentIndex().column(), c.to) << "from " << c.from;
        EXPECT_EQ(form->Grid1->currentIndex().row(), 1) << "the row is kept";
        EXPECT_EQ(QApplication::focusWidget(), form->Grid1);
        EXPECT_EQ(activated.count(), 1) << "the key is not swallowed";
    }
}

TEST_F(SingleForm, EnterInAMemoMakesANewLine) {
    focus(form->Memo1);
    QTest::keyClicks(form->Memo1, QStringLiteral("um"));
    QTest::keyClick(form->Memo1, Qt::Key_Return);
    QTest::keyClicks(form->Memo1, QStringLiteral("dois"));
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("um\ndois"));
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1);
}

TEST_F(SingleForm, EnterInAGridSiteReachesTheGridUntouched) {
    focus(form->SiteView);
    form->SiteView->setCurrentIndex(form->SiteView->model()->index(0, 2));
    QSignalSpy activated(form->SiteView, &QAbstractItemView::activated);
    QTest::keyClick(form->SiteView, Qt::Key_Return);
    EXPECT_EQ(form->SiteView->currentIndex().column(), 2);
    EXPECT_EQ(activated.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), form->SiteView);
}

TEST(EnterKeyKinds, EachFormPassesItsOwnKindsThrough) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* memo = new QPlainTextEdit(&form);
    auto* grid = new QTableView(&form);
    // An editor parented to the grid's viewport counts as DataGrid, like the grid itself.
    auto* cellEditor = new QLineEdit(grid->viewport());
    auto* site = new QWidget(&form);
    auto* siteGrid = new QTableView(site);
    EnterKey::markGridSite(site);

    struct Case {
        QWidget* control;
        EnterKey::Kind kind;
    };
    const Case kinds[] = {{edit, EnterKey::Other},        {memo, EnterKey::Memo},
                          {grid, EnterKey::DataGrid},     {cellEditor, EnterKey::DataGrid},
                          {siteGrid, EnterKey::GridSite}, {nullptr, EnterKey::Other}};
    for (const Case& c : kinds)
        EXPECT_EQ(EnterKey::kindOf(c.control, &form), c.kind)
            << (c.control ? c.control->metaObject()->className() : "none");

    // Only singleForm includes GridSite. The other presets differ in whether Memo passes Enter
    // through.
    EXPECT_EQ(EnterKey::singleForm(),
              EnterKey::Kinds(EnterKey::DataGrid | EnterKey::Memo | EnterKey::GridSite));
    EXPECT_EQ(EnterKey::entryGridForm(), EnterKey::Kinds(EnterKey::DataGrid));
    EXPECT_EQ(EnterKey::detailGridForm(), EnterKey::Kinds(EnterKey::DataGrid | EnterKey::Memo));
}

TEST_F(SingleForm, AFormThatDoesNotPassMemosMovesOnFromThem) {
    struct TF_Lista : TF_Teste {
        // With only DataGrid passed through, Enter in the memo inserts nothing and moves focus on,
        // and Enter in the grid site moves to Edit3.
        TF_Lista() { enterPassThrough_ = EnterKey::entryGridForm(); }
    };
    TF_Lista lista;
    lista.show();
    lista.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&lista));
    focus(lista.Memo1);
    QTest::keyClick(lista.Memo1, Qt::Key_Return);
    EXPECT_EQ(lista.Memo1->toPlainText(), QString());
    EXPECT_EQ(QApplication::focusWidget(), lista.Grid1);
    focus(lista.SiteView);
    QTest::keyClick(lista.SiteView, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), lista.Edit3);
}

TEST_F(SingleForm, EscapeClosesThroughSair1AndB_Sair) {
    for (QWidget* focused : {static_cast<QWidget*>(form->Edit1), static_cast<QWidget*>(form->Memo1),
                             static_cast<QWidget*>(form->Grid1)}) {
        // Escape hides the form, so each pass shows it again and waits until it is active before
        // focusing.
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        focus(focused);
        // The counters are reset per control, so each pass must see one Sair1Click followed by one
        // B_SairClick.
        form->sair1Clicks = form->sairClicks = 0;
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible()) << focused->objectName().toStdString();
        EXPECT_EQ(form->sair1Clicks, 1);
        EXPECT_EQ(form->sairClicks, 1);
    }
    EXPECT_EQ(form->Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(form->Sair1->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(form->PopupMenu3->actions(), QList<QAction*>{form->Sair1});
}

TEST_F(SingleForm, EscapeEndsAModalRunRejected) {
    form->hide();
    // The zero-delay timer fires only once exec has started its event loop. If the window never
    // becomes active, reject still ends the run, so exec cannot block the test.
    QTimer::singleShot(0, form, [this] {
        form->activateWindow();
        if (QTest::qWaitForWindowActive(form))
            QTest::keyClick(form->Edit1, Qt::Key_Escape);
        else
            form->reject();
    });
    EXPECT_EQ(form->exec(), QDialog::Rejected);
    EXPECT_EQ(form->sair1Clicks, 1);
}

TEST_F(SingleForm, HandlersRunOnceAndTheirFailuresGoToTheApplication) {
    EXPECT_EQ(form->created, 1);
    EXPECT_EQ(form->shown, 1);
    form->hide();
    form->show();
    EXPECT_EQ(form->created, 1);
    EXPECT_EQ(form->shown, 2);

    // Built without createForm, FormCreate still runs before the first show.
    TF_Teste direct;
    // Without createForm nothing calls FormCreate at construction; the first show runs it.
    EXPECT_EQ(direct.created, 0);
    direct.show();
    EXPECT_EQ(direct.created, 1);

    auto* app = norva::ui::ModuleApplication::create();
    QStringList caught;
    // The hook collects what the failing click handler throws. It is cleared and the application
    // destroyed before the checks, so no later exception reaches the lambda's captured list.
    app->setExceptionHook([&](const std::exception& e) { caught << QString::fromUtf8(e.what()); });
    form->failOnClose = true;
    form->B_Sair->click();
    app->setExceptionHook({});
    norva::ui::ModuleApplication::destroy();
    EXPECT_EQ(caught, QStringList{QStringLiteral("falha ao fechar")});
    EXPECT_TRUE(form->isVisible()) << "the failing handler did not close the form";
}

TEST(GlobalForm, EscapeDoesNotCloseIt) {
    norva::framework::TF_Global_Form5 form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
}

TEST(SingleFormLook, IsSizeableWithBlackTextAndNoMaximiseIcon) {
    TF_Single_Form5 form;
    // Unequal minimum and maximum sizes mean the form can be resized, unlike the fixed
    // TF_Global_Form5 in ToolbarStripTest.
    EXPECT_NE(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form.contextMenuPolicy(), Qt::CustomContextMenu);
}

} // namespace
