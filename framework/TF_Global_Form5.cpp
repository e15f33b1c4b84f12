/*
 * Builds the root dialog: the constructor sets the caption, font, colours, flags and a fixed
 * client size. The event overrides keep the toolbar strip across the top, centre the window on its
 * first show and leave a bare Escape unhandled.
 */
#include "framework/TF_Global_Form5.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace norva::framework {

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : QDialog(parent), Panel_ToolBar(new ui::ToolbarStrip(this)),
      Panel_TopToolBar(Panel_ToolBar->topMargin()), ToolBar1(Panel_ToolBar->toolBar()),
      Panel_Separator_1(Panel_ToolBar->itemAt(0)), Bevel_Panel(Panel_ToolBar->rule()) {
    setWindowTitle(QStringLiteral("<Inserir um Título>"));

    QFont formFont(QStringLiteral("MS Sans Serif"));
    // 8 × 96 / 72 ≈ 10.7, rounded to 11; a pixel size does not scale with other dpi settings.
    formFont.setPixelSize(11); // 8 point at 96 dpi
    setFont(formFont);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0)); // button face
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);

    setContentsMargins(0, ui::ToolbarStrip::StripHeight, 0, 0);
    setSizeGripEnabled(false);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setClientSize(ClientWidth, ClientHeight);
}

TF_Global_Form5::~TF_Global_Form5() = default;

void TF_Global_Form5::setSizeable(bool sizeable) {
    sizeable_ = sizeable;
    // Reapplies the current size so the new rule takes effect at once: a fixed border pins the
    // minimum and maximum to it, and a sizeable one lifts both bounds.
    setClientSize(width(), height());
}

void TF_Global_Form5::setClientSize(int width, int height) {
    if (sizeable_) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(width, height);
    } else {
        setFixedSize(width, height);
    }
}

void TF_Global_Form5::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The strip is refitted to the full width on each resize and raised, so later children never
    // cover it.
    Panel_ToolBar->setGeometry(0, 0, width(), ui::ToolbarStrip::StripHeight);
    Panel_ToolBar->raise();
}

void TF_Global_Form5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (placed_)
        return;
    // Set before centring, so later shows keep wherever the user moved the window.
    placed_ = true;
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TF_Global_Form5::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Ignored rather than passed to QDialog, whose default handling would reject and close the
        // dialog.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace norva::framework
