#pragma once

#include "report/ReportDataSource.h"

#include <QString>

#include <string>
#include <vector>

namespace norva::report {

// Rows held in memory: for reports over values a caller computed itself.
class TableDataSource : public ReportDataSource {
public:
    explicit TableDataSource(std::vector<std::string> fields,
                             std::vector<std::vector<QString>> rows = {});

    void addRow(std::vector<QString> row);

    std::vector<std::string> fieldNames() const override { return fields_; }
    void rewind() override { current_ = -1; }
    bool next() override;
    // Throws std::out_of_range for a field the table does not have or when there is no row.
    QString value(std::string_view field) const override;

private:
    std::vector<std::string> fields_;
    std::vector<std::vector<QString>> rows_;
    int current_ = -1;
};

} // namespace norva::report
