#pragma once

#include "ui/ToolbarStrip.h"

#include <QDialog>

class QFrame;

namespace norva::framework {

// The root of the framework's windows: a dialog that carries only the white toolbar strip
// across its top. Fixed single border, caption "<Inserir um Título>" until a descendant sets
// its own, client area 398 × 210, button-face colour, "MS Sans Serif" 8 point in white,
// centred on the screen when first shown.
//
// The strip is kept across the top edge by the form itself and the form's contents margins
// start below it, so a layout a descendant installs fills the rest of the client area, while
// controls placed by position use the whole client area's coordinates.
class TF_Global_Form5 : public QDialog {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 398;
    static constexpr int ClientHeight = 210;

    explicit TF_Global_Form5(QWidget* parent = nullptr);
    ~TF_Global_Form5() override;

    ui::ToolbarStrip* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QWidget* Panel_Separator_1;
    QFrame* Bevel_Panel;

    // A sizeable border lets the user resize the window; a fixed single one keeps the
    // current client size.
    bool isSizeable() const { return sizeable_; }
    void setSizeable(bool sizeable);
    // Sets the client size, keeping it fixed when the border is not sizeable.
    void setClientSize(int width, int height);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Escape does not close a plain framework window (only a form that binds it does).
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool sizeable_ = false;
    bool placed_ = false;
};

} // namespace norva::framework
