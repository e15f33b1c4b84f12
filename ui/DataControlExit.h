#pragma once

#include "ui/Guard.h"

#include <QFocusEvent>

namespace norva::ui {

// Leaving a data control: what was typed is written to the field, then the control's exit
// logic runs (onExit, then exited()). A write that fails keeps the focus in the control and
// goes to the exception hook. A context menu or another window taking the focus is no exit.
template <typename Control> void leaveDataControl(Control* control, QFocusEvent* event) {
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    guarded([control] {
        try {
            control->commit();
        } catch (...) {
            control->setFocus();
            throw;
        }
        if (control->onExit)
            control->onExit();
        emit control->exited();
    });
}

} // namespace norva::ui
