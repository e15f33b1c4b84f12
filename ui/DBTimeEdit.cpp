/*
 * A DBDateTimeEdit built with Kind::Time; all behaviour lives in the base class.
 */
#include "ui/DBTimeEdit.h"

namespace norva::ui {

DBTimeEdit::DBTimeEdit(QWidget* parent) : DBDateTimeEdit(Kind::Time, parent) {}

} // namespace norva::ui
