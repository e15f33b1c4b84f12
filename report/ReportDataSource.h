#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace norva::report {

// The rows a report prints, one at a time. rewind() goes back before the first row, each
// next() moves to the following row and says whether there was one; value() gives the
// current row's field as the report prints it.
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;

    virtual std::vector<std::string> fieldNames() const = 0;
    virtual void rewind() = 0;
    virtual bool next() = 0;
    virtual QString value(std::string_view field) const = 0;
};

} // namespace norva::report
