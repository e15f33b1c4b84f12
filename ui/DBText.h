#pragma once

#include "ui/DBFieldLink.h"

#include <QLabel>

namespace norva::db {
class DataSource;
class Field;
} // namespace norva::db

namespace norva::ui {

// A label that shows a field's display text and follows its changes.
class DBText : public QLabel {
    Q_OBJECT

public:
    explicit DBText(QWidget* parent = nullptr);

    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    QString dataField() const { return QString::fromStdString(link_.fieldName()); }
    void setDataField(const QString& name) { link_.setFieldName(name.toStdString()); }
    db::Field* field() const { return link_.field(); }

private:
    void refresh();

    DBFieldLink link_;
};

} // namespace norva::ui
