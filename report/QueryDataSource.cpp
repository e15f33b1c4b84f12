/*
 * Reads an open query's rows by index with its own counter, never moving the query's current
 * record. next() stops at the record count, and value() turns each field's value into its display
 * text.
 */
#include "report/QueryDataSource.h"

#include "db/FormatSettings.h"
#include "db/Query.h"

namespace norva::report {

std::vector<std::string> QueryDataSource::fieldNames() const {
    std::vector<std::string> names;
    if (!query_->active())
        return names;
    for (int i = 0; i < query_->fieldCount(); ++i)
        names.push_back(query_->field(i).name());
    return names;
}

bool QueryDataSource::next() {
    // A closed query counts as zero rows.
    const int count = query_->active() ? query_->recordCount() : 0;
    // row_ stops at count, so later calls keep returning false. E.g. with 2 records: -1→0 true,
    // 0→1 true, 1→2 false, then stays 2.
    if (row_ < count)
        ++row_;
    return row_ < count;
}

QString QueryDataSource::value(std::string_view field) const {
    const db::Field& f = query_->fieldByName(field);
    const db::Variant& v = query_->valueAt(row_, f.index());
    // A null value prints as empty text.
    if (v.isNull())
        return {};
    // The same text the field shows for its current record.
    if (f.type() == db::FieldType::DateTime && !f.displayFormat().empty())
        return QString::fromStdString(
            db::FormatSettings::current().formatDateTime(f.displayFormat(), v.toDateTime()));
    return QString::fromStdString(v.toString());
}

} // namespace norva::report
