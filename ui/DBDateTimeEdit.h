#pragma once

#include "ui/DBEdit.h"

namespace norva::ui {

// A masked edit for a date-time field. Date shows "dd/mm/yyyy" and keeps the time of day of
// the value; DateTime shows "dd/mm/yyyy hh:nn"; Time shows "hh:nn" and keeps the date part
// of the value. An edit left without digits clears the field; a text that is no valid date
// or time is refused with an error and the focus stays in the edit.
class DBDateTimeEdit : public DBEdit {
    Q_OBJECT

public:
    enum class Kind { Date, DateTime, Time };

    explicit DBDateTimeEdit(Kind kind, QWidget* parent = nullptr);
    explicit DBDateTimeEdit(QWidget* parent = nullptr) : DBDateTimeEdit(Kind::DateTime, parent) {}

    Kind kind() const { return kind_; }

protected:
    QString textFromField(const db::Field* field) const override;
    void writeField(db::Field& field) override;
    QString maskFor(const db::Field* field) const override;

private:
    Kind kind_;
};

} // namespace norva::ui
