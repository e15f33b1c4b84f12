#pragma once

#include "ui/DBFieldLink.h"
#include "ui/MaskedText.h"

#include <QLineEdit>

#include <functional>

namespace norva::db {
class DataSource;
class Field;
} // namespace norva::db

namespace norva::ui {

// A single-line edit bound to one field of a data source.
//
// It shows the field of the current record and follows every change of it. Typing into it
// while the dataset browses puts the dataset into Edit; the text goes into the field when
// the edit loses the focus, on Enter, or on commit(). Escape with unsaved typing brings the
// field's text back. After writing on focus loss the onExit hook runs (the forms' exit logic).
//
// An edit mask (own, or else the field's editMask) governs typing; see MaskedText.
class DBEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit DBEdit(QWidget* parent = nullptr);
    ~DBEdit() override;

    db::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataSource(db::DataSource* source) { link_.setDataSource(source); }
    QString dataField() const { return QString::fromStdString(link_.fieldName()); }
    void setDataField(const QString& name) { link_.setFieldName(name.toStdString()); }
    // The bound field of the open dataset, or nullptr.
    db::Field* field() const { return link_.field(); }

    bool upperCase() const { return upperCase_; }
    void setUpperCase(bool on) { upperCase_ = on; }

    // A mask of this edit; empty uses the field's edit mask.
    QString editMask() const { return ownMask_; }
    void setEditMask(const QString& mask);
    const MaskedText& activeMask() const { return mask_; }

    // Read-only by choice; the edit is also read-only while it has no field to show.
    bool dataReadOnly() const { return dataReadOnly_; }
    void setDataReadOnly(bool on);

    // Typed text not yet in the field.
    bool pending() const { return pending_; }
    // Writes pending text into the field (the dataset is put into Edit if it browses).
    void commit();
    // Shows the field's value again, dropping pending text.
    void reset();

    // Runs after the text was written on focus loss.
    std::function<void()> onExit;

signals:
    void exited();

protected:
    // The text shown for the field (nullptr: no field).
    virtual QString textFromField(const db::Field* field) const;
    // Stores what the edit shows into the field.
    virtual void writeField(db::Field& field);
    // The mask in effect; the date and time edits use their own.
    virtual QString maskFor(const db::Field* field) const;

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    DBFieldLink& link() { return link_; }

private:
    void dataChanged(db::Field* field);
    void stateChanged();
    void userEdited(const QString& text);
    void applyMask(const QString& mask);

    DBFieldLink link_;
    MaskedText mask_;
    QString ownMask_;
    bool upperCase_ = false;
    bool dataReadOnly_ = false;
    bool pending_ = false;
    bool loading_ = false;
};

} // namespace norva::ui
