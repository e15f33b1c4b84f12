#pragma once

#include "ui/DBFieldLink.h"

#include <QWidget>

class QToolButton;

namespace norva::db {
class DataSource;
}

namespace norva::ui {

// Flat insert and delete buttons for a data source's dataset. Insert adds a record after the
// current one; delete removes the current record, after a Yes to "Excluir registro?" unless
// confirmation is off. Each button is enabled only when its action can run.
class DBNavigator : public QWidget {
    Q_OBJECT

public:
    explicit DBNavigator(QWidget* parent = nullptr);

    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }

    bool confirmDelete() const { return confirmDelete_; }
    void setConfirmDelete(bool on) { confirmDelete_ = on; }

    QToolButton* insertButton() const { return insert_; }
    QToolButton* deleteButton() const { return delete_; }

    // The buttons' actions, also callable directly.
    void insertRecord();
    void deleteRecord();

private:
    void updateButtons();

    DBFieldLink link_;
    QToolButton* insert_;
    QToolButton* delete_;
    bool confirmDelete_ = true;
};

} // namespace norva::ui
