/*
 * Binds a non-editable combo box to one field through a DBFieldLink. The link's callbacks reselect
 * the item matching the field's text and enable the box only while a field is bound. A user's
 * choice writes the item's text into the field. Leaving the box by focus runs onExit and emits
 * exited, and both user paths run inside guarded.
 */
#include "ui/DBComboBox.h"

#include "db/Field.h"
#include "ui/Guard.h"

#include <QFocusEvent>

namespace norva::ui {

DBComboBox::DBComboBox(QWidget* parent)
    : QComboBox(parent), link_(
                             [this](db::Field* f) {
                                 // A null field means the whole record changed; otherwise only a
                                 // change to this box's own field needs a reselect.
                                 if (f == nullptr || f == link_.field())
                                     reset();
                             },
                             [this] { setEnabled(link_.field() != nullptr); }) {
    setEditable(false);
    connect(this, &QComboBox::activated, this,
            [this](int index) { guarded([&] { chosen(index); }); });
    setEnabled(false);
}

void DBComboBox::reset() {
    const db::Field* f = link_.field();
    // loading_ makes chosen ignore selections made here in code, so redisplaying never writes back
    // to the field.
    loading_ = true;
    // Index -1 clears the selection when the field's text matches no item.
    setCurrentIndex(f ? findText(QString::fromStdString(f->asString())) : -1);
    loading_ = false;
}

void DBComboBox::chosen(int index) {
    if (loading_)
        return;
    db::Field* f = link_.field();
    if (!f)
        return;
    QString text = itemText(index);
    // Choosing the item already shown starts no edit, so the dataset does not enter Edit for
    // nothing.
    if (QString::fromStdString(f->asString()) == text)
        return;
    // When the dataset cannot enter Edit, the choice is dropped and the field is left unchanged.
    if (!link_.editing() && !link_.edit())
        return;
    f->setAsString(text.toStdString());
}

void DBComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Opening the drop-down or switching windows is not treated as leaving the box, so onExit does
    // not fire then.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    guarded([this] {
        if (onExit)
            onExit();
        emit exited();
    });
}

} // namespace norva::ui
