/*
 * Builds the white strip from three children placed by hand in resizeEvent: the margin at the top,
 * the tool bar below it and the rule along the bottom. The tool bar's QHBoxLayout holds the items
 * followed by one closing stretch. The index-based members count items only and skip that stretch.
 * Every item is parented to the tool bar, which is where button() searches.
 */
#include "ui/ToolbarStrip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>

namespace norva::ui {

namespace {

const QColor kShadow(0xA0, 0xA0, 0xA0);

void makeWhite(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    // A plain child QWidget does not fill its background with the palette's Window colour unless
    // autoFillBackground is set, so without it the white would not show.
    widget->setAutoFillBackground(true);
}

// The rule under the tool bar: a lowered line, shadow above highlight, along the bottom.
class BottomLine : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int h = height();
        p.setPen(kShadow);
        // Paints only the two bottom rows; in the 3-high rule these are rows 1 and 2, and row 0
        // shows the white strip beneath.
        p.drawLine(0, h - 2, width() - 1, h - 2);
        p.setPen(Qt::white);
        p.drawLine(0, h - 1, width() - 1, h - 1);
    }
};

class Separator : public QWidget {
public:
    Separator(bool divider, QWidget* parent) : QWidget(parent), divider_(divider) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (!divider_)
            return;
        QPainter p(this);
        const int x = width() / 2 - 1;
        p.setPen(kShadow);
        // The line runs from y = 1 to height - 2, leaving one pixel clear at the top and at the
        // bottom.
        p.drawLine(x, 1, x, height() - 2);
        p.setPen(Qt::white);
        p.drawLine(x + 1, 1, x + 1, height() - 2);
    }

private:
    bool divider_;
};

} // namespace

ToolbarStrip::ToolbarStrip(QWidget* parent)
    : QWidget(parent), topMargin_(new QWidget(this)), toolBar_(new QWidget(this)),
      rule_(new BottomLine(this)), items_(new QHBoxLayout(toolBar_)) {
    setObjectName(QStringLiteral("Panel_ToolBar"));
    topMargin_->setObjectName(QStringLiteral("Panel_TopToolBar"));
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    rule_->setObjectName(QStringLiteral("Bevel_Panel"));
    // The rule is left out of this loop because it paints only its two lines over the strip's
    // white.
    for (QWidget* w : {static_cast<QWidget*>(this), topMargin_, toolBar_})
        makeWhite(w);
    setFixedHeight(StripHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // Items sit on the tool bar's bottom edge, two pixels of the bar's edge above them.
    items_->setContentsMargins(0, ToolBarHeight - ItemHeight - 2, 0, 2);
    items_->setSpacing(0);
    // The stretch stays last and pushes the items to the left. insertItem caps every index at
    // count(), so new items always land before it.
    items_->addStretch(1);

    addSeparator(QStringLiteral("Panel_Separator_1"), 1);
    // The strip is 37 high, so the rule starts at y = 34 while the tool bar covers rows 5 to 34.
    // Raising the rule keeps it drawn over the shared row.
    rule_->raise();
}

int ToolbarStrip::count() const {
    return items_->count() - 1;
} // the closing stretch

QWidget* ToolbarStrip::itemAt(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return items_->itemAt(index)->widget();
}

int ToolbarStrip::indexOf(const QWidget* item) const {
    for (int i = 0; i < count(); ++i)
        if (itemAt(i) == item)
            return i;
    return -1;
}

void ToolbarStrip::insertItem(int index, QWidget* item) {
    // Any out-of-range index, not only -1, appends the item just before the stretch.
    if (index < 0 || index > count())
        index = count();
    // Reparenting to the tool bar makes button() able to find the item and ties its lifetime to
    // the strip.
    item->setParent(toolBar_);
    items_->insertWidget(index, item, 0, Qt::AlignBottom);
    // A widget reparented onto an already visible parent stays hidden until it is shown
    // explicitly.
    item->show();
}

SpeedButton* ToolbarStrip::addButton(const QString& name, const QString& caption,
                                     const QString& hint, SpeedButton::Glyph glyph, int index) {
    auto* b = new SpeedButton(caption, hint, glyph, toolBar_);
    b->setObjectName(name);
    insertItem(index, b);
    return b;
}

QWidget* ToolbarStrip::addSeparator(const QString& name, int width, bool divider, int index) {
    auto* s = new Separator(divider, toolBar_);
    s->setObjectName(name);
    makeWhite(s);
    s->setFixedSize(width, ItemHeight);
    insertItem(index, s);
    return s;
}

SpeedButton* ToolbarStrip::button(const QString& name) const {
    // Only direct children are searched, so a button nested inside another added widget is not
    // found.
    return toolBar_->findChild<SpeedButton*>(name, Qt::FindDirectChildrenOnly);
}

void ToolbarStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    topMargin_->setGeometry(0, 0, w, MarginHeight);
    toolBar_->setGeometry(0, MarginHeight, w, ToolBarHeight);
    // The rule is placed by the strip's own height, and the margin and tool bar by the fixed
    // constants above.
    rule_->setGeometry(0, height() - RuleHeight, w, RuleHeight);
}

} // namespace norva::ui
