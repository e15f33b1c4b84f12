/*
 * Provides two flat tool buttons, insert and delete, that act on the dataset of a DBFieldLink.
 * Every data and state notification from the link re-runs updateButtons, so the buttons' enabled
 * state follows the dataset. Both clicks run through guarded. The actions check the dataset again
 * because they can also be called directly.
 */
#include "ui/DBNavigator.h"

#include "db/Query.h"
#include "ui/Guard.h"
#include "ui/MessageService.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace norva::ui {

namespace {

// A plus or minus sign of our own, drawn rather than loaded.
QIcon signGlyph(bool plus) {
    // Drawn on a transparent 16x16 pixmap with a 2-pixel pen; both signs share the horizontal bar,
    // and plus adds the vertical one.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(0, 0, 128), 2));
    painter.drawLine(3, 8, 13, 8);
    if (plus)
        painter.drawLine(8, 3, 8, 13);
    return QIcon(pixmap);
}

QToolButton* makeButton(QWidget* parent, const char* name, bool plus, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true); // flat
    button->setIcon(signGlyph(plus));
    button->setToolTip(hint);
    // NoFocus keeps a click from taking the focus from a data control, which would run its exit
    // logic.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

DBNavigator::DBNavigator(QWidget* parent)
    : QWidget(parent), link_([this](db::Field*) { updateButtons(); }, [this] { updateButtons(); }),
      insert_(makeButton(this, "Insert", true, QStringLiteral("Inserir registro"))),
      delete_(makeButton(this, "Delete", false, QStringLiteral("Excluir registro"))) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(insert_);
    layout->addWidget(delete_);
    connect(insert_, &QToolButton::clicked, this, [this] { guarded([this] { insertRecord(); }); });
    connect(delete_, &QToolButton::clicked, this, [this] { guarded([this] { deleteRecord(); }); });
    updateButtons();
}

void DBNavigator::updateButtons() {
    db::Query* q = link_.dataSet();
    bool active = q && q->active();
    insert_->setEnabled(active);
    // Delete also needs a current record to remove.
    delete_->setEnabled(active && !q->isEmpty());
}

void DBNavigator::insertRecord() {
    if (db::Query* q = link_.dataSet(); q && q->active())
        q->insert();
}

void DBNavigator::deleteRecord() {
    db::Query* q = link_.dataSet();
    if (!q || !q->active() || q->isEmpty())
        return;
    // Any answer other than Yes cancels the delete.
    if (confirmDelete_ &&
        MessageService::confirm(QStringLiteral("Excluir registro?")) != Answer::Yes)
        return;
    q->deleteRecord();
}

} // namespace norva::ui
