/*
 * Checks the toolbar strip that sits across the top of the framework forms. Geometry is compared
 * in form coordinates through geometryOf, except in the test that builds a strip on its own and
 * reads its children's positions directly. The tests cover the strip's parts, the close button on
 * the single form, insertion order and widths of added items, the close button's accelerator, grey
 * disabled glyphs, and how a form's own layout sits under the strip.
 */
#include "ui/ToolbarStrip.h"
#include "framework/TF_Global_Form5.h"
#include "framework/TF_Single_Form5.h"
#include "ui/SpeedButton.h"

#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using norva::framework::TF_Global_Form5;
using norva::framework::TF_Single_Form5;
using norva::ui::SpeedButton;
using norva::ui::ToolbarStrip;

namespace {

// A missing child yields an empty QRect, so the comparison fails and prints the name rather than
// crashing.
QRect geometryOf(const QWidget& form, const char* name) {
    auto* w = form.findChild<QWidget*>(QString::fromLatin1(name));
    if (!w)
        return {};
    // mapTo gives the child's origin in form coordinates, however deeply it is nested.
    return QRect(w->mapTo(&form, QPoint(0, 0)), w->size());
}

} // namespace

TEST(ToolbarStrip, LiesAcrossTheTopOfTheRootFormWithItsMarginToolBarAndRule) {
    TF_Global_Form5 form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(form.size(), QSize(398, 210));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "a fixed single border";
    EXPECT_EQ(form.palette().color(QPalette::WindowText), QColor(Qt::white));

    struct Case {
        const char* name;
        QRect geometry;
    };
    // The strip is 37 high: a 5-high top margin, the 30-high ToolBar1 from y 5, and a 3-high bevel
    // from y 34 that overlaps the toolbar's last row.
    const Case cases[] = {
        {"Panel_ToolBar", QRect(0, 0, 398, 37)},   {"Panel_TopToolBar", QRect(0, 0, 398, 5)},
        {"ToolBar1", QRect(0, 5, 398, 30)},        {"Bevel_Panel", QRect(0, 34, 398, 3)},
        {"Panel_Separator_1", QRect(0, 7, 1, 26)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(geometryOf(form, c.name), c.geometry) << c.name;
    for (const char* white : {"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1"})
        EXPECT_EQ(form.findChild<QWidget*>(white)->palette().color(QPalette::Window),
                  QColor(Qt::white))
            << white;
}

TEST(ToolbarStrip, SingleFormPutsTheCloseButtonAtTheLeftEdge) {
    TF_Single_Form5 form;
    form.show();
    SpeedButton* button = form.Panel_ToolBar->button(QStringLiteral("B_Sair"));
    ASSERT_EQ(button, form.B_Sair);
    // The button fills x 0 to 64 and the separator starts at 65, so the separator at index 1
    // follows it directly.
    EXPECT_EQ(geometryOf(form, "B_Sair"), QRect(0, 7, 65, 26));
    EXPECT_EQ(button->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(button->hint(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_TRUE(button->font().bold());
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << "Tab and Enter must pass over it";
    EXPECT_EQ(form.Panel_ToolBar->indexOf(form.Panel_Separator_1), 1);
    EXPECT_EQ(geometryOf(form, "Panel_Separator_1").left(), 65);
}

TEST(ToolbarStrip, AddsButtonsAndSeparatorsInOrderWithTheirOwnWidths) {
    QWidget host;
    auto* strip = new ToolbarStrip(&host);
    strip->setGeometry(0, 0, 500, ToolbarStrip::StripHeight);
    SpeedButton* novo = strip->addButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                                         QStringLiteral("Incluir"), SpeedButton::Glyph::Novo);
    QWidget* gap = strip->addSeparator(QStringLiteral("Panel_Separator_2"), 8, true);
    SpeedButton* grava = strip->addButton(QStringLiteral("B_Grava"), QStringLiteral("&Gravar"),
                                          QStringLiteral("Gravar"), SpeedButton::Glyph::Grava, 1);
    host.show();

    ASSERT_EQ(strip->count(), 4);
    EXPECT_EQ(strip->itemAt(0)->objectName(), QStringLiteral("Panel_Separator_1"));
    // Index 0 already holds the strip's own Panel_Separator_1. Passing 1 puts B_Grava there and
    // pushes B_Novo, added earlier, to index 2. The gap, added without an index, stays last.
    EXPECT_EQ(strip->itemAt(1), grava);
    EXPECT_EQ(strip->itemAt(2), novo);
    EXPECT_EQ(strip->itemAt(3), gap);
    EXPECT_EQ(strip->button(QStringLiteral("B_Novo")), novo);
    EXPECT_EQ(strip->button(QStringLiteral("Panel_Separator_2")), nullptr);

    // Positions add up from x 0: the 1-wide separator, then B_Grava at 1 and B_Novo at 66, each 65
    // wide, then the gap at 131.
    const int x = 1 + 65 + 65;
    EXPECT_EQ(gap->geometry(), QRect(x, 2, 8, 26));
    EXPECT_EQ(novo->geometry(), QRect(1 + 65, 2, 65, 26));
}

TEST(ToolbarStrip, TheAcceleratorClicksTheButton) {
    TF_Single_Form5 form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QSignalSpy clicked(form.B_Sair, &QAbstractButton::clicked);
    EXPECT_EQ(form.B_Sair->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
    QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);
    // A button's accelerator shows the press briefly before it clicks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicked.count() == 1; }));
    EXPECT_FALSE(form.isVisible());
}

TEST(ToolbarStrip, DisabledGlyphsAreGreyVersionsOfTheNormalOnes) {
    for (auto glyph : {SpeedButton::Glyph::Sair, SpeedButton::Glyph::Novo,
                       SpeedButton::Glyph::Exclui, SpeedButton::Glyph::Print}) {
        const QImage normal = SpeedButton::glyphImage(glyph, true).toImage();
        const QImage disabled = SpeedButton::glyphImage(glyph, false).toImage();
        EXPECT_EQ(normal.size(), QSize(12, 12));
        EXPECT_NE(normal, disabled);
        // Without this flag, a fully transparent disabled glyph would pass the grey check with no
        // pixel tested.
        bool drawn = false;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const QColor c = disabled.pixelColor(x, y);
                if (c.alpha() == 0)
                    continue;
                drawn = true;
                // Grey means equal red, green and blue. Fully transparent pixels are skipped
                // because their colour channels carry nothing.
                EXPECT_EQ(c.red(), c.green());
                EXPECT_EQ(c.green(), c.blue());
            }
        EXPECT_TRUE(drawn);
    }
}

TEST(ToolbarStrip, AFormsOwnLayoutStartsUnderTheRule) {
    TF_Single_Form5 form;
    auto* layout = new QVBoxLayout(&form);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QLabel(QStringLiteral("conteúdo"), &form);
    layout->addWidget(content);
    form.show();
    // The layout has zero margins, yet its content starts at StripHeight, so the form keeps that
    // band for the strip. QRect::bottom is inclusive, hence height() - 1.
    EXPECT_EQ(content->geometry().top(), ToolbarStrip::StripHeight);
    EXPECT_EQ(content->geometry().bottom(), form.height() - 1);

    form.resize(600, 300);
    EXPECT_EQ(form.Panel_ToolBar->width(), 600) << "the strip follows the form's width";
    EXPECT_EQ(form.Bevel_Panel->width(), 600);
}
