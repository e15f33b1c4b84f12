/*
 * Shows a field's display text in a plain-text label, refreshed on record-level changes and on
 * changes of its own field; it takes no state callback.
 */
#include "ui/DBText.h"

#include "db/Field.h"

namespace norva::ui {

DBText::DBText(QWidget* parent)
    : QLabel(parent), link_(
                          [this](db::Field* f) {
                              if (f == nullptr || f == link_.field())
                                  refresh();
                          },
                          nullptr) {
    setTextFormat(Qt::PlainText);
}

void DBText::refresh() {
    const db::Field* f = link_.field();
    setText(f ? QString::fromStdString(f->displayText()) : QString());
}

} // namespace norva::ui
