#pragma once

#include "ui/DBFieldLink.h"

#include <QPlainTextEdit>

#include <functional>

namespace norva::db {
class DataSource;
class Field;
} // namespace norva::db

namespace norva::ui {

// A multi-line text bound to a text or blob field. Enter makes a new line; typing into a
// browsing dataset puts it into Edit; the text is written on focus loss or commit().
class DBMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit DBMemo(QWidget* parent = nullptr);

    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    QString dataField() const { return QString::fromStdString(link_.fieldName()); }
    void setDataField(const QString& name) { link_.setFieldName(name.toStdString()); }
    db::Field* field() const { return link_.field(); }

    bool dataReadOnly() const { return dataReadOnly_; }
    void setDataReadOnly(bool on);

    bool pending() const { return pending_; }
    void commit();
    void reset();

    std::function<void()> onExit;

signals:
    void exited();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void userEdited();
    void stateChanged();

    DBFieldLink link_;
    bool dataReadOnly_ = false;
    bool pending_ = false;
    bool loading_ = false;
};

} // namespace norva::ui
