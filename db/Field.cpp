/*
 * Lets a column object read and write the owning query's current record by column index,
 * converting values to the field's declared type on the way in. The query decides which record is
 * current and stores what is set.
 */
#include "db/Field.h"

#include "db/FormatSettings.h"
#include "db/Query.h"

namespace norva::db {

Field::Field(Query& dataSet, int index, std::string name, FieldType type, int size)
    : dataSet_(&dataSet), index_(index), name_(std::move(name)), type_(type), size_(size) {}

const Variant& Field::value() const {
    return dataSet_->currentValue(index_);
}

const Variant& Field::oldValue() const {
    return dataSet_->currentOldValue(index_);
}

double Field::asFloat() const {
    // Null reads as 0 without calling the Variant conversion; the other typed getters do the same.
    return isNull() ? 0 : value().toDouble();
}

std::int64_t Field::asInteger() const {
    return isNull() ? 0 : value().toInt();
}

double Field::asDateTime() const {
    return isNull() ? 0 : value().toDateTime();
}

// Null passes through unchanged. String turns empty text into Null, so a String field never holds
// an empty string. Blob keeps the raw bytes of a Blob or String value and takes the text form of
// anything else. Unknown stores the value as given.
Variant Field::coerce(const Variant& v) const {
    if (v.isNull())
        return v;
    switch (type_) {
    case FieldType::String: {
        std::string text = v.toString();
        return text.empty() ? Variant() : Variant::fromString(std::move(text));
    }
    case FieldType::Float:
        return Variant::fromFloat(v.toDouble());
    case FieldType::Integer:
        return Variant::fromInt(v.toInt());
    case FieldType::DateTime:
        return Variant::fromDateTime(v.toDateTime());
    case FieldType::Blob:
        return Variant::fromBlob(
            v.kind() == Variant::Kind::Blob || v.kind() == Variant::Kind::String ? v.bytes()
                                                                                 : v.toString());
    case FieldType::Unknown:
        break;
    }
    return v;
}

void Field::setValue(const Variant& value) {
    dataSet_->setCurrentValue(index_, coerce(value));
}

void Field::setAsString(const std::string& text) {
    // On a Blob field "" is passed on as a value, which gives an empty blob rather than Null.
    if (text.empty() && type_ != FieldType::Blob) {
        setValue(Variant());
        return;
    }
    setValue(Variant::fromString(text));
}

void Field::setAsFloat(double value) {
    setValue(Variant::fromFloat(value));
}

void Field::setAsInteger(std::int64_t value) {
    setValue(Variant::fromInt(value));
}

void Field::setAsDateTime(double dayNumber) {
    setValue(Variant::fromDateTime(dayNumber));
}

std::string Field::displayText() const {
    const Variant& v = value();
    if (v.isNull())
        return {};
    // Without a display format, a DateTime falls back to the Variant's own text form.
    if (type_ == FieldType::DateTime && !displayFormat_.empty())
        return FormatSettings::current().formatDateTime(displayFormat_, v.toDateTime());
    return v.toString();
}

} // namespace norva::db
