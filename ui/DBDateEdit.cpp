/*
 * Supplies the Date kind to DBDateTimeEdit, which does all the work.
 */
#include "ui/DBDateEdit.h"

namespace norva::ui {

DBDateEdit::DBDateEdit(QWidget* parent) : DBDateTimeEdit(Kind::Date, parent) {}

} // namespace norva::ui
