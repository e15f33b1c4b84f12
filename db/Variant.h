#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace norva::db {

// A value that may be Null: what fields, parameters and lookups carry. Conversions of
// Null, or of text that is no number or date, throw ConversionError.
class Variant {
public:
    // The order matches the alternatives of the stored std::variant.
    enum class Kind { Null, Bool, Int, Float, String, DateTime, Blob };

    Variant() = default;
    Variant(int v) : data_(static_cast<std::int64_t>(v)) {}
    Variant(long v) : data_(static_cast<std::int64_t>(v)) {}
    Variant(long long v) : data_(static_cast<std::int64_t>(v)) {}
    Variant(double v) : data_(v) {}
    Variant(std::string v) : data_(std::move(v)) {}
    Variant(const char* v) : data_(std::string(v)) {}

    static Variant null() { return {}; }
    static Variant fromBool(bool v);
    static Variant fromInt(std::int64_t v) { return Variant(static_cast<long long>(v)); }
    static Variant fromFloat(double v) { return Variant(v); }
    static Variant fromString(std::string v) { return Variant(std::move(v)); }
    // Day number: 1899-12-30 = 0, the fraction is the time of day.
    static Variant fromDateTime(double dayNumber);
    static Variant fromBlob(std::string bytes);

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Text form: Null gives "", Bool "True"/"False", numbers without trailing zeros, dates in
    // the process's short date format plus the long time format when the time is not 00:00.
    std::string toString() const;
    double toDouble() const;
    std::int64_t toInt() const; // rounds half to even, like the classic variant conversion
    double toDateTime() const;
    bool toBool() const;
    // The stored bytes of a String or Blob (empty for anything else).
    const std::string& bytes() const;

    // Same value: numbers compare by value across Int and Float; Null equals only Null.
    bool operator==(const Variant& other) const;

private:
    struct DateTime {
        double day = 0;
        bool operator==(const DateTime&) const = default;
    };
    struct Blob {
        std::string bytes;
        bool operator==(const Blob&) const = default;
    };
    using Data =
        std::variant<std::monostate, bool, std::int64_t, double, std::string, DateTime, Blob>;

    explicit Variant(Data data) : data_(std::move(data)) {}

    Data data_;
};

} // namespace norva::db
