/*
 * Keeps the link between one query and its listeners, and calls each listener from a snapshot of
 * the list so that listeners may change the list while they are being called.
 */
#include "db/DataSource.h"

#include "db/Query.h"

#include <algorithm>

namespace norva::db {

DataSource::~DataSource() {
    setDataSet(nullptr);
}

// Setting the same query again does nothing and notifies no one. Otherwise the old query forgets
// this source, the new one learns it, and listeners hear a state change and a whole-record change
// (nullptr).
void DataSource::setDataSet(Query* dataSet) {
    if (dataSet == dataSet_)
        return;
    if (dataSet_)
        dataSet_->removeDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->addDataSource(this);
    notifyStateChange();
    notifyDataChange(nullptr);
}

// Both kinds of listener share one id counter, so removeListener can search both lists and match
// at most one entry.
int DataSource::addDataChangeListener(DataChange listener) {
    dataListeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

int DataSource::addStateChangeListener(StateChange listener) {
    stateListeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void DataSource::removeListener(int id) {
    auto byId = [id](const auto& entry) { return entry.first == id; };
    std::erase_if(dataListeners_, byId);
    std::erase_if(stateListeners_, byId);
}

void DataSource::notifyDataChange(Field* field) {
    // A copy: a listener may add or remove listeners while being told.
    auto listeners = dataListeners_;
    for (auto& [id, listener] : listeners)
        if (listener)
            listener(field);
}

void DataSource::notifyStateChange() {
    auto listeners = stateListeners_;
    for (auto& [id, listener] : listeners)
        if (listener)
            listener();
}

} // namespace norva::db
