#pragma once

#include <functional>
#include <vector>

namespace norva::db {

class Field;
class Query;

// Links data-aware views to a query: they register listeners and are told when the record
// or a field changes (field nullptr: the whole record, after a scroll, open or close) and
// when the query's state changes.
class DataSource {
public:
    using DataChange = std::function<void(Field*)>;
    using StateChange = std::function<void()>;

    DataSource() = default;
    explicit DataSource(Query* dataSet) { setDataSet(dataSet); }
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    Query* dataSet() const { return dataSet_; }
    void setDataSet(Query* dataSet);

    // Returns an id for removeListener().
    int addDataChangeListener(DataChange listener);
    int addStateChangeListener(StateChange listener);
    void removeListener(int id);

    // Called by the query.
    void notifyDataChange(Field* field);
    void notifyStateChange();

private:
    friend class Query;
    void detach() { dataSet_ = nullptr; } // the query is going away

    Query* dataSet_ = nullptr;
    int nextId_ = 1;
    std::vector<std::pair<int, DataChange>> dataListeners_;
    std::vector<std::pair<int, StateChange>> stateListeners_;
};

} // namespace norva::db
