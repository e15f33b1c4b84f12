/*
 * Holds rows in memory and steps through them with an index that starts before the first row;
 * value() finds the field's column by name and reads it from the current row.
 */
#include "report/TableDataSource.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace norva::report {

TableDataSource::TableDataSource(std::vector<std::string> fields,
                                 std::vector<std::vector<QString>> rows)
    : fields_(std::move(fields)) {
    for (auto& row : rows)
        addRow(std::move(row));
}

void TableDataSource::addRow(std::vector<QString> row) {
    // Pads the row with empty strings or cuts it to the field count, so every column index value()
    // uses is in range.
    row.resize(fields_.size());
    rows_.push_back(std::move(row));
}

bool TableDataSource::next() {
    // current_ stops at the row count, so next() keeps returning false after the end.
    if (current_ < static_cast<int>(rows_.size()))
        ++current_;
    return current_ < static_cast<int>(rows_.size());
}

QString TableDataSource::value(std::string_view field) const {
    // A linear search; with duplicate field names the first wins.
    auto it = std::find(fields_.begin(), fields_.end(), field);
    if (it == fields_.end())
        throw std::out_of_range("Field '" + std::string(field) + "' not found");
    if (current_ < 0 || current_ >= static_cast<int>(rows_.size()))
        throw std::out_of_range("No current row");
    return rows_[current_][it - fields_.begin()];
}

} // namespace norva::report
