/*
 * Binds a QLineEdit to one dataset field through a DBFieldLink. The link's callbacks refresh the
 * read-only state and reload the text. Typing sets pending_, and a later commit() writes the text
 * back through writeField. The loading_ flag brackets each programmatic setText that could reach
 * the textEdited handler, so those changes do not count as typing. When a mask is active,
 * MaskedText converts between the shown text and the stored value.
 */
#include "ui/DBEdit.h"

#include "ui/DataControlExit.h"

#include "db/Field.h"
#include "db/Query.h"
#include "ui/Guard.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace norva::ui {

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent),
      link_([this](db::Field* f) { dataChanged(f); }, [this] { stateChanged(); }) {
    // textEdited is emitted for user input, not for setText; the handler runs inside guarded.
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString& text) { guarded([&] { userEdited(text); }); });
    // With no data source yet, field() is null, so the edit starts read-only.
    stateChanged();
}

DBEdit::~DBEdit() = default;

void DBEdit::setEditMask(const QString& mask) {
    ownMask_ = mask;
    // Reloads so the new mask takes effect at once; any pending typing is dropped.
    reset();
}

void DBEdit::setDataReadOnly(bool on) {
    dataReadOnly_ = on;
    stateChanged();
}

void DBEdit::stateChanged() {
    setReadOnly(dataReadOnly_ || !link_.field());
}

void DBEdit::dataChanged(db::Field* f) {
    // A nullptr is a record-level change and always reloads; a change to some other field of the
    // record is ignored.
    if (f == nullptr || f == link_.field()) {
        stateChanged();
        reset();
    }
}

void DBEdit::applyMask(const QString& mask) {
    // An unchanged mask is kept, so setInputMask is not called on every reload.
    if (mask == mask_.mask())
        return;
    mask_ = MaskedText(mask);
    setInputMask(mask_.inputMask());
}

void DBEdit::reset() {
    const db::Field* f = link_.field();
    loading_ = true;
    applyMask(maskFor(f));
    // A mask fixes the length itself, so the limit returns to the QLineEdit default; an unmasked
    // string field of size 20 caps typing at 20 characters.
    if (!mask_.isEmpty())
        setMaxLength(32767);
    else if (f && f->type() == db::FieldType::String && f->size() > 0)
        setMaxLength(f->size());
    else
        setMaxLength(32767);
    QString text = textFromField(f);
    setText(mask_.isEmpty() ? text : mask_.textFromValue(text));
    loading_ = false;
    // pending_ clears only once the text matches the field, so every reload discards typing.
    pending_ = false;
}

QString DBEdit::maskFor(const db::Field* f) const {
    if (!ownMask_.isEmpty())
        return ownMask_;
    return f ? QString::fromStdString(f->editMask()) : QString();
}

QString DBEdit::textFromField(const db::Field* f) const {
    return f ? QString::fromStdString(f->asString()) : QString();
}

void DBEdit::writeField(db::Field& f) {
    // With a mask, displayText is converted back to a value by MaskedText instead of using text().
    QString value = mask_.isEmpty() ? text() : mask_.valueFromText(displayText());
    if (upperCase_)
        value = value.toUpper();
    f.setAsString(value.toStdString());
}

void DBEdit::userEdited(const QString& text) {
    if (loading_)
        return;
    if (!link_.editing()) {
        // Going into Edit shows the record again; the typing is put back afterwards.
        int cursor = cursorPosition();
        // Captured before edit(), because entering Edit reloads the control through dataChanged
        // and overwrites the typing.
        QString typed = mask_.isEmpty() ? text : displayText();
        // If the dataset cannot enter Edit, the typing is undone by showing the field again.
        if (!link_.edit()) {
            reset();
            return;
        }
        loading_ = true;
        setText(typed);
        setCursorPosition(cursor);
        loading_ = false;
    }
    // Unmasked text is upper-cased as it is typed, keeping the cursor; masked text is upper-cased
    // only when writeField stores it.
    if (upperCase_ && mask_.isEmpty() && text != text.toUpper()) {
        int cursor = cursorPosition();
        loading_ = true;
        setText(text.toUpper());
        setCursorPosition(cursor);
        loading_ = false;
    }
    pending_ = true;
}

void DBEdit::commit() {
    // With nothing typed there is nothing to write, so focus loss leaves the record untouched.
    if (!pending_)
        return;
    db::Field* f = link_.field();
    if (!f)
        return;
    // The dataset may have left Edit since the typing, so it is put back into Edit and the shown
    // text restored before writing.
    if (!link_.editing()) {
        QString typed = mask_.isEmpty() ? text() : displayText();
        if (!link_.edit())
            return;
        loading_ = true;
        setText(typed);
        loading_ = false;
    }
    writeField(*f);
    // The field's listeners have shown the stored value; nothing is pending any more.
    pending_ = false;
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    // A form may set the field's mask after the record was shown (on its show event).
    if (!pending_ && maskFor(link_.field()) != mask_.mask())
        reset();
    QLineEdit::focusInEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    // The base handler runs first; leaveDataControl may then set the focus back if the write
    // fails.
    QLineEdit::focusOutEvent(event);
    leaveDataControl(this, event);
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    // Escape is consumed only when there is typing to drop; otherwise the base class handles it.
    if (event->key() == Qt::Key_Escape && pending_) {
        reset();
        event->accept();
        return;
    }
    // Enter commits and is still passed to the base class afterwards.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        guarded([this] { commit(); });
    QLineEdit::keyPressEvent(event);
}

} // namespace norva::ui
