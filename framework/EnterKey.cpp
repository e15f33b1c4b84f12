#include "framework/EnterKey.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

namespace norva::framework {

namespace {

const char* const kGridSiteProperty = "norvaGridSite";

// The chain from the control up to, not including, the form.
template <typename F> const QWidget* findInChain(const QWidget* control, const QWidget* form, F f) {
    for (const QWidget* w = control; w && w != form; w = w->parentWidget()) {
        if (f(w))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

EnterKey::Kind EnterKey::kindOf(const QWidget* control, const QWidget* form) {
    if (!control)
        return Other;
    if (findInChain(control, form,
                    [](const QWidget* w) { return w->property(kGridSiteProperty).toBool(); }))
        return GridSite;
    const QWidget* owner = findInChain(control, form, [](const QWidget* w) {
        return qobject_cast<const QAbstractItemView*>(w) ||
               qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
    });
    if (qobject_cast<const QTableView*>(owner))
        return DataGrid;
    if (qobject_cast<const QPlainTextEdit*>(owner) || qobject_cast<const QTextEdit*>(owner))
        return Memo;
    return Other;
}

void EnterKey::markGridSite(QWidget* widget) {
    widget->setProperty(kGridSiteProperty, true);
}

QChar EnterKey::keyChar(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Ctrl+Enter types a line feed and Alt+Enter nothing, so neither is Enter here.
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return {};
        return QChar(u'\r');
    }
    // Tab and Shift+Tab move the focus before any character is typed.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        return {};
    const QString text = event->text();
    return text.isEmpty() ? QChar() : text.front();
}

void EnterKey::handle(QWidget* form, QChar& key, Kinds passThrough) {
    if (key != QChar(u'\r'))
        return;
    QWidget* focused = form->focusWidget();
    const Kind kind = kindOf(focused, form);
    if (kind == Other || !passThrough.testFlag(kind)) {
        key = QChar();
        focusNext(form);
        return;
    }
    if (kind == DataGrid) {
        // The key still reaches the grid; only its column moves.
        for (QWidget* w = focused; w && w != form; w = w->parentWidget()) {
            if (auto* grid = qobject_cast<QTableView*>(w)) {
                selectNextColumn(grid);
                break;
            }
        }
    }
}

void EnterKey::selectNextColumn(QTableView* grid) {
    const QAbstractItemModel* model = grid->model();
    if (!model || model->columnCount() == 0 || model->rowCount() == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int columns = model->columnCount();
    auto visible = [grid](int column) { return !grid->isColumnHidden(column); };

    int next = -1;
    for (int c = (current.isValid() ? current.column() : -1) + 1; c < columns && next < 0; ++c)
        if (visible(c))
            next = c;
    for (int c = 0; c < columns && next < 0; ++c)
        if (visible(c))
            next = c;
    if (next >= 0)
        grid->setCurrentIndex(model->index(row, next));
}

void EnterKey::focusNext(QWidget* form) {
    // A Tab handed to the window takes Qt's own route through the focus chain, so focus
    // proxies, hidden and disabled controls are treated exactly as under the user's Tab.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(form->window(), &tab);
}

} // namespace norva::framework
