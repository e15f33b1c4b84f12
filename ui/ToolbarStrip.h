#pragma once

#include "ui/SpeedButton.h"

#include <QWidget>

class QFrame;
class QHBoxLayout;

namespace norva::ui {

// The white strip across the top of every framework window (the widget itself is
// "Panel_ToolBar", 37 high): a 5-pixel white margin "Panel_TopToolBar", the tool bar
// "ToolBar1" (30 high) whose buttons and separators run left to right, and the rule under it,
// "Bevel_Panel" (3 high, a lowered line along its bottom edge). The tool bar starts with the
// 1-pixel separator "Panel_Separator_1".
//
// The strip does not lay itself out in its parent: a form keeps it across its top edge (see
// the form shells), so that the rest of the client area stays free for the form's controls.
class ToolbarStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int StripHeight = 37;
    static constexpr int MarginHeight = 5;
    static constexpr int ToolBarHeight = 30;
    static constexpr int RuleHeight = 3;
    static constexpr int ItemHeight = 26;

    explicit ToolbarStrip(QWidget* parent = nullptr);

    QWidget* topMargin() const { return topMargin_; }
    QWidget* toolBar() const { return toolBar_; }
    QFrame* rule() const { return rule_; }

    // The tool bar's items in order, left to right (buttons and separators).
    int count() const;
    QWidget* itemAt(int index) const;
    int indexOf(const QWidget* item) const;

    // Adds a framework button (see SpeedButton) named `name` at `index` (-1: at the end).
    SpeedButton* addButton(const QString& name, const QString& caption, const QString& hint,
                           SpeedButton::Glyph glyph, int index = -1);
    // Adds an empty white panel `width` wide and 26 high; with `divider` an etched vertical
    // line is drawn down its middle.
    QWidget* addSeparator(const QString& name, int width, bool divider = false, int index = -1);
    // Adds any widget of the caller's (it keeps its own size).
    void insertItem(int index, QWidget* item);

    // The named button, or nullptr.
    SpeedButton* button(const QString& name) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* topMargin_;
    QWidget* toolBar_;
    QFrame* rule_;
    QHBoxLayout* items_;
};

} // namespace norva::ui
