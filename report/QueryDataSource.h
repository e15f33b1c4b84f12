#pragma once

#include "report/ReportDataSource.h"

namespace norva::db {
class Query;
}

namespace norva::report {

// The rows of an open query as a report prints them: each field's display text. The rows
// are read in place, so the query's current record (and a grid showing it) does not move.
class QueryDataSource : public ReportDataSource {
public:
    explicit QueryDataSource(db::Query& query) : query_(&query) {}

    // The query's fields; none while it is closed.
    std::vector<std::string> fieldNames() const override;
    void rewind() override { row_ = -1; }
    // A closed query has no rows.
    bool next() override;
    // Throws the query's "Field 'X' not found" error for an unknown field.
    QString value(std::string_view field) const override;

private:
    db::Query* query_;
    int row_ = -1;
};

} // namespace norva::report
