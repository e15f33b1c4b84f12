#pragma once

#include <functional>
#include <memory>
#include <string>

namespace norva::db {
class DataSource;
class Field;
class Query;
} // namespace norva::db

namespace norva::ui {

// What every data-aware control shares: the data source and field name it is bound to, and
// the calls it gets when the record, its field or the dataset's state changes.
//
// The listeners stay registered with the data source until it is rebound; they only hold a
// shared flag that this link clears when it goes, so a control may outlive its data source
// (a form's members die before its child widgets) and the other way round.
class DBFieldLink {
public:
    // field: nullptr after a record-level change (scroll, open, close, edit, post).
    using DataChanged = std::function<void(db::Field* field)>;
    using StateChanged = std::function<void()>;

    DBFieldLink(DataChanged dataChanged, StateChanged stateChanged);
    ~DBFieldLink();
    DBFieldLink(const DBFieldLink&) = delete;
    DBFieldLink& operator=(const DBFieldLink&) = delete;

    db::DataSource* dataSource() const { return source_; }
    void setDataSource(db::DataSource* source);
    const std::string& fieldName() const { return fieldName_; }
    void setFieldName(std::string name);

    db::Query* dataSet() const;
    bool active() const;
    // The bound field of the open dataset; nullptr when inactive or not found.
    db::Field* field() const;
    // Whether the dataset is in Edit or Insert state.
    bool editing() const;
    // Puts a browsing dataset into Edit so that a control can take typing; false when there
    // is nothing to edit (no field, inactive dataset). Exceptions of edit() pass through.
    bool edit();

private:
    void bind();

    struct Alive {
        bool alive = true;
    };

    DataChanged dataChanged_;
    StateChanged stateChanged_;
    db::DataSource* source_ = nullptr;
    std::string fieldName_;
    std::shared_ptr<Alive> token_;
};

} // namespace norva::ui
