#pragma once

#include "ui/DBDateTimeEdit.h"

namespace norva::ui {

// Hours and minutes of a date-time field ("hh:nn"); the date part of the value stays.
class DBTimeEdit : public DBDateTimeEdit {
    Q_OBJECT

public:
    explicit DBTimeEdit(QWidget* parent = nullptr);
};

} // namespace norva::ui
