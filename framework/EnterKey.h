#pragma once

#include <QChar>
#include <QFlags>

class QKeyEvent;
class QTableView;
class QWidget;

namespace norva::framework {

// The framework's Enter key: in a form with key preview, Enter moves the focus to the next
// control as Tab would, unless the focused control is of a kind the form lets Enter through
// to. A data grid gets its selected column moved one to the right (from the last back to the
// first) and still receives the key; a memo or a grid site gets the key as it is.
class EnterKey {
public:
    enum Kind {
        Other = 0,
        DataGrid = 0x1, // a table view: every data grid is one
        Memo = 0x2,     // a multi-line text edit, plain or rich
        GridSite = 0x4, // a grid that handles Enter itself (see markGridSite)
    };
    Q_DECLARE_FLAGS(Kinds, Kind)

    // The pass-through kinds of the framework's forms.
    static Kinds singleForm() { return Kinds(DataGrid) | Memo | GridSite; }
    static Kinds entryGridForm() { return Kinds(DataGrid); }
    static Kinds detailGridForm() { return Kinds(DataGrid) | Memo; }

    // The kind of a focused control on `form`. A control inside a grid (the cell editor of a
    // table view) counts as that grid; a grid site mark on the control or on any container
    // between it and the form wins over the rest.
    static Kind kindOf(const QWidget* control, const QWidget* form);

    // Marks a widget (a grid or the container that holds one) as a grid site: Enter reaches
    // it untouched where the form passes grid sites through.
    static void markGridSite(QWidget* widget);

    // The character a key press types, as a form's key preview sees it: '\r' for Enter or
    // Return (with or without Shift), the event's first text character otherwise, a null
    // character for keys that type nothing (arrows, function keys, Ctrl+Enter) and for Tab.
    static QChar keyChar(const QKeyEvent* event);

    // Applies the Enter rules to `key`, a character about to reach the focused control of
    // `form`. Other characters pass untouched. Enter on a control the form does not pass
    // through is swallowed (key becomes a null character) and the focus moves on.
    static void handle(QWidget* form, QChar& key, Kinds passThrough);

    // Moves a table view's current column one to the right, from the last visible column back
    // to the first, keeping the row (the first row when there is no current one).
    static void selectNextColumn(QTableView* grid);

    // Moves the focus of `form` to the next control in tab order, exactly as Tab does.
    static void focusNext(QWidget* form);
};

} // namespace norva::framework

Q_DECLARE_OPERATORS_FOR_FLAGS(norva::framework::EnterKey::Kinds)
