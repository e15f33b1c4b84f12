#pragma once

#include "ui/DBFieldLink.h"

#include <QComboBox>

#include <functional>

namespace norva::db {
class DataSource;
class Field;
} // namespace norva::db

namespace norva::ui {

// A drop-down list bound to a text field: it selects the item equal to the field's text (no
// selection when none is) and writes the chosen item's text into the field at once, putting
// a browsing dataset into Edit.
class DBComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit DBComboBox(QWidget* parent = nullptr);

    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    QString dataField() const { return QString::fromStdString(link_.fieldName()); }
    void setDataField(const QString& name) { link_.setFieldName(name.toStdString()); }
    db::Field* field() const { return link_.field(); }

    // Selects the item the field holds again (after the items changed).
    void reset();

    std::function<void()> onExit;

signals:
    void exited();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void chosen(int index);

    DBFieldLink link_;
    bool loading_ = false;
};

} // namespace norva::ui
