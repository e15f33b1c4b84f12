/*
 * Holds a control's data source and field name, and forwards the source's data and state
 * notifications to the control's two callbacks. Each bind adds new listeners and never removes old
 * ones. Each listener checks a shared Alive token through a weak pointer, so rebinding or
 * destroying the link silences the earlier listeners. Every rebind and field-name change ends with
 * a state call and a record-level data call, so the control reloads.
 */
#include "ui/DBFieldLink.h"

#include "db/DataSource.h"
#include "db/Query.h"

namespace norva::ui {

DBFieldLink::DBFieldLink(DataChanged dataChanged, StateChanged stateChanged)
    : dataChanged_(std::move(dataChanged)), stateChanged_(std::move(stateChanged)) {}

DBFieldLink::~DBFieldLink() {
    if (token_)
        token_->alive = false;
}

void DBFieldLink::setDataSource(db::DataSource* source) {
    // The same source again adds no listeners, so repeated calls do not pile them up.
    if (source == source_)
        return;
    source_ = source;
    bind();
}

void DBFieldLink::setFieldName(std::string name) {
    fieldName_ = std::move(name);
    if (stateChanged_)
        stateChanged_();
    if (dataChanged_)
        dataChanged_(nullptr);
}

void DBFieldLink::bind() {
    if (token_)
        token_->alive = false;
    token_.reset();
    if (source_) {
        token_ = std::make_shared<Alive>();
        std::weak_ptr<Alive> weak = token_;
        source_->addDataChangeListener([this, weak](db::Field* f) {
            auto token = weak.lock();
            if (token && token->alive && dataChanged_)
                dataChanged_(f);
        });
        source_->addStateChangeListener([this, weak] {
            auto token = weak.lock();
            if (token && token->alive && stateChanged_)
                stateChanged_();
        });
    }
    if (stateChanged_)
        stateChanged_();
    if (dataChanged_)
        dataChanged_(nullptr);
}

db::Query* DBFieldLink::dataSet() const {
    return source_ ? source_->dataSet() : nullptr;
}

bool DBFieldLink::active() const {
    db::Query* q = dataSet();
    return q && q->active();
}

db::Field* DBFieldLink::field() const {
    if (!active() || fieldName_.empty())
        return nullptr;
    // Looked up by name on every call, so the result follows a reopened dataset.
    return dataSet()->findField(fieldName_);
}

bool DBFieldLink::editing() const {
    db::Query* q = dataSet();
    return q && (q->state() == db::DataSetState::Edit || q->state() == db::DataSetState::Insert);
}

bool DBFieldLink::edit() {
    if (!field())
        return false;
    // The dataset's edit() may throw; the result is read back from the state rather than assumed.
    if (!editing())
        dataSet()->edit();
    return editing();
}

} // namespace norva::ui
