#pragma once

#include "ui/DBDateTimeEdit.h"

namespace norva::ui {

// The date-only kind of DBDateTimeEdit ("dd/mm/yyyy").
class DBDateEdit : public DBDateTimeEdit {
    Q_OBJECT

public:
    explicit DBDateEdit(QWidget* parent = nullptr);
};

} // namespace norva::ui
