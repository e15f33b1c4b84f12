#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace norva::server {

// One SQL value as it crosses the server boundary. Dates are day numbers
// (day 0 = 1899-12-30, the fraction is the time of day).
struct Value {
    enum class Kind { Null, Integer, Real, Text, Blob, Date };

    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    double real = 0;  // Real and Date
    std::string bytes; // Text (UTF-8) and Blob

    static Value null() { return {}; }
    static Value fromInt(std::int64_t v) {
        Value x;
        x.kind = Kind::Integer;
        x.integer = v;
        return x;
    }
    static Value fromReal(double v) {
        Value x;
        x.kind = Kind::Real;
        x.real = v;
        return x;
    }
    static Value fromDate(double dayNumber) {
        Value x;
        x.kind = Kind::Date;
        x.real = dayNumber;
        return x;
    }
    static Value fromText(std::string v) {
        Value x;
        x.kind = Kind::Text;
        x.bytes = std::move(v);
        return x;
    }
    static Value fromBlob(std::string v) {
        Value x;
        x.kind = Kind::Blob;
        x.bytes = std::move(v);
        return x;
    }

    bool isNull() const { return kind == Kind::Null; }
    bool operator==(const Value&) const = default;
};

} // namespace norva::server
