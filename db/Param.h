/*
 * Holds one statement parameter as a name, a declared FieldType and a Variant value. The typed
 * setters update the type along with the value, setType changes only the type, and clear empties
 * only the value.
 */
#pragma once

#include "db/FieldType.h"
#include "db/Variant.h"

#include <cstdint>
#include <string>

namespace norva::db {

// One named parameter of a statement. Its type is the one of the last typed assignment.
class Param {
public:
    // The type starts as Unknown and the value as a default Variant until a setter or setType
    // runs.
    explicit Param(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    FieldType type() const { return type_; }
    void setType(FieldType type) { type_ = type; }

    const Variant& value() const { return value_; }
    void setValue(const Variant& value);
    bool isNull() const { return value_.isNull(); }
    // Keeps the declared type, so a later typed read still knows what kind of value to expect.
    void clear() { value_ = Variant(); }

    void setAsString(const std::string& value);
    void setAsFloat(double value);
    void setAsInteger(std::int64_t value);
    void setAsDateTime(double dayNumber);

    std::string asString() const { return value_.toString(); }
    double asFloat() const { return value_.toDouble(); }
    std::int64_t asInteger() const { return value_.toInt(); }
    double asDateTime() const { return value_.toDateTime(); }

private:
    std::string name_;
    FieldType type_ = FieldType::Unknown;
    Variant value_;
};

} // namespace norva::db
