/*
 * Assigns values to a parameter and keeps its declared type in step with them. Each typed setter
 * stores a Variant of the matching kind and sets the matching FieldType.
 */
#include "db/Param.h"

namespace norva::db {

// Maps the value's kind to a FieldType, and Bool becomes Integer. A Null value leaves the type
// alone, so a type set with setType survives assigning null.
void Param::setValue(const Variant& value) {
    value_ = value;
    switch (value.kind()) {
    case Variant::Kind::Int:
    case Variant::Kind::Bool:
        type_ = FieldType::Integer;
        break;
    case Variant::Kind::Float:
        type_ = FieldType::Float;
        break;
    case Variant::Kind::String:
        type_ = FieldType::String;
        break;
    case Variant::Kind::DateTime:
        type_ = FieldType::DateTime;
        break;
    case Variant::Kind::Blob:
        type_ = FieldType::Blob;
        break;
    case Variant::Kind::Null:
        break; // a null keeps the declared type
    }
}

void Param::setAsString(const std::string& value) {
    value_ = Variant::fromString(value);
    type_ = FieldType::String;
}

void Param::setAsFloat(double value) {
    value_ = Variant::fromFloat(value);
    type_ = FieldType::Float;
}

// The type is set to Integer whatever type was declared before.
void Param::setAsInteger(std::int64_t value) {
    value_ = Variant::fromInt(value);
    type_ = FieldType::Integer;
}

void Param::setAsDateTime(double dayNumber) {
    value_ = Variant::fromDateTime(dayNumber);
    type_ = FieldType::DateTime;
}

} // namespace norva::db
