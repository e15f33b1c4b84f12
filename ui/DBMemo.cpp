/*
 * Binds a QPlainTextEdit to one field through a DBFieldLink, with the same pending and loading
 * rules as DBEdit but without masks. textChanged also fires for programmatic changes, so loading_
 * brackets every setPlainText here. Typing into a browsing dataset enters Edit, which reloads the
 * text. The typed text and cursor are then put back.
 */
#include "ui/DBMemo.h"

#include "ui/DataControlExit.h"

#include "db/Field.h"
#include "ui/Guard.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

namespace norva::ui {

DBMemo::DBMemo(QWidget* parent)
    : QPlainTextEdit(parent), link_(
                                  [this](db::Field* f) {
                                      // A record-level change, or a change of this memo's own
                                      // field, reloads; other fields are ignored.
                                      if (f == nullptr || f == link_.field()) {
                                          stateChanged();
                                          reset();
                                      }
                                  },
                                  [this] { stateChanged(); }) {
    // textChanged fires for setPlainText as well as for typing, which is why reset and the restore
    // below set loading_.
    connect(this, &QPlainTextEdit::textChanged, this,
            [this] { guarded([this] { userEdited(); }); });
    stateChanged();
}

void DBMemo::setDataReadOnly(bool on) {
    dataReadOnly_ = on;
    stateChanged();
}

void DBMemo::stateChanged() {
    setReadOnly(dataReadOnly_ || !link_.field());
}

void DBMemo::reset() {
    const db::Field* f = link_.field();
    loading_ = true;
    setPlainText(f ? QString::fromStdString(f->asString()) : QString());
    loading_ = false;
    pending_ = false;
}

void DBMemo::userEdited() {
    if (loading_)
        return;
    if (!link_.editing()) {
        QString typed = toPlainText();
        int cursor = textCursor().position();
        if (!link_.edit()) {
            reset();
            return;
        }
        loading_ = true;
        setPlainText(typed);
        QTextCursor c = textCursor();
        // The cursor is capped at the restored text's length.
        c.setPosition(std::min(cursor, static_cast<int>(typed.size())));
        setTextCursor(c);
        loading_ = false;
    }
    pending_ = true;
}

void DBMemo::commit() {
    if (!pending_)
        return;
    db::Field* f = link_.field();
    if (!f)
        return;
    // Read before edit(), because entering Edit reloads the memo and would drop the typing.
    QString typed = toPlainText();
    if (!link_.editing() && !link_.edit())
        return;
    f->setAsString(typed.toStdString());
    // pending_ stays set if setAsString throws, so the typing is kept for another attempt.
    pending_ = false;
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    leaveDataControl(this, event);
}

void DBMemo::keyPressEvent(QKeyEvent* event) {
    // Without pending text, Escape goes on to the base class.
    if (event->key() == Qt::Key_Escape && pending_) {
        reset();
        event->accept();
        return;
    }
    // Enter reaches the base class and makes a new line; it does not commit.
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace norva::ui
