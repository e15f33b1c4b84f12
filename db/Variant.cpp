#include "db/Variant.h"

#include "db/ConversionError.h"
#include "db/FormatSettings.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace norva::db {

namespace {

// Kind names used only in the "Could not convert" message.
std::string kindName(Variant::Kind kind) {
    switch (kind) {
    case Variant::Kind::Null:
        return "Null";
    case Variant::Kind::Bool:
        return "Boolean";
    case Variant::Kind::Int:
        return "Integer";
    case Variant::Kind::Float:
        return "Double";
    case Variant::Kind::String:
        return "String";
    case Variant::Kind::DateTime:
        return "Date";
    case Variant::Kind::Blob:
        return "Blob";
    }
    return "Unknown";
}

[[noreturn]] void cannotConvert(Variant::Kind from, const char* to) {
    throw ConversionError("Could not convert variant of type (" + kindName(from) + ") into type (" +
                          to + ")");
}

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

bool isNumeric(Variant::Kind k) {
    return k == Variant::Kind::Int || k == Variant::Kind::Float;
}

} // namespace

// Bool, date and blob go through the private Data constructor: true would otherwise pick
// Variant(int) and become Int, a day number would become Float, and bytes would become String.
Variant Variant::fromBool(bool v) {
    return Variant(Data(v));
}
Variant Variant::fromDateTime(double dayNumber) {
    return Variant(Data(DateTime{dayNumber}));
}
Variant Variant::fromBlob(std::string bytes) {
    return Variant(Data(Blob{std::move(bytes)}));
}

std::string Variant::toString() const {
    switch (kind()) {
    case Kind::Null:
        return {};
    case Kind::Bool:
        return std::get<bool>(data_) ? "True" : "False";
    case Kind::Int:
        return std::to_string(std::get<std::int64_t>(data_));
    case Kind::Float:
        return FormatSettings::current().floatToString(std::get<double>(data_));
    case Kind::String:
        return std::get<std::string>(data_);
    case Kind::DateTime:
        return FormatSettings::current().dateTimeToString(std::get<DateTime>(data_).day);
    case Kind::Blob:
        return std::get<Blob>(data_).bytes;
    }
    return {};
}

double Variant::toDouble() const {
    switch (kind()) {
    case Kind::Bool:
        return std::get<bool>(data_) ? 1 : 0;
    case Kind::Int:
        return static_cast<double>(std::get<std::int64_t>(data_));
    case Kind::Float:
        return std::get<double>(data_);
    case Kind::DateTime:
        // A date gives its day number as is, e.g. 1.5 for noon of the day after day 0.
        return std::get<DateTime>(data_).day;
    case Kind::String: {
        double v = 0;
        // Text that FormatSettings cannot parse as a float throws; Null and Blob fall through to
        // the generic message.
        if (FormatSettings::current().parseFloat(std::get<std::string>(data_), v))
            return v;
        throw ConversionError("'" + std::get<std::string>(data_) +
                              "' is not a valid floating point value");
    }
    case Kind::Null:
    case Kind::Blob:
        break;
    }
    cannotConvert(kind(), "Double");
}

std::int64_t Variant::toInt() const {
    // Int is returned unchanged, so values beyond 2^53 keep every digit instead of passing through
    // double.
    if (kind() == Kind::Int)
        return std::get<std::int64_t>(data_);
    // Null and Blob get the generic conversion message rather than the integer one.
    if (kind() == Kind::Null || kind() == Kind::Blob)
        cannotConvert(kind(), "Integer");
    double v = 0;
    try {
        v = toDouble();
    } catch (const ConversionError&) {
        throw ConversionError("'" + toString() + "' is not a valid integer value");
    }
    double r = std::nearbyint(v); // default rounding mode: half to even
    // int64 max as a double rounds up to 2^63, hence the strict <; the negated form also rejects
    // NaN, since every comparison with NaN is false.
    if (!(r >= static_cast<double>(std::numeric_limits<std::int64_t>::min()) &&
          r < static_cast<double>(std::numeric_limits<std::int64_t>::max())))
        throw ConversionError("'" + toString() + "' is not a valid integer value");
    return static_cast<std::int64_t>(r);
}

double Variant::toDateTime() const {
    switch (kind()) {
    case Kind::Int:
    case Kind::Float:
    case Kind::DateTime:
        // Numbers are taken as day numbers as they stand.
        return toDouble();
    case Kind::String: {
        double v = 0;
        const auto& text = std::get<std::string>(data_);
        if (FormatSettings::current().parseDateTime(text, v))
            return v;
        throw ConversionError("'" + text + "' is not a valid date and time");
    }
    case Kind::Null:
    case Kind::Bool:
    case Kind::Blob:
        break;
    }
    cannotConvert(kind(), "Date");
}

bool Variant::toBool() const {
    switch (kind()) {
    case Kind::Bool:
        return std::get<bool>(data_);
    case Kind::Int:
    case Kind::Float:
        return toDouble() != 0;
    case Kind::String: {
        // Text is trimmed and lowered first, so " TRUE " is true; numeric text counts by value,
        // "0" false and "2.5" true. The error quotes the text as stored.
        std::string t = lower(trimmed(std::get<std::string>(data_)));
        if (t == "true")
            return true;
        if (t == "false")
            return false;
        double v = 0;
        if (FormatSettings::current().parseFloat(t, v))
            return v != 0;
        throw ConversionError("'" + std::get<std::string>(data_) +
                              "' is not a valid boolean value");
    }
    case Kind::Null:
    // Dates never convert to Boolean.
    case Kind::DateTime:
    case Kind::Blob:
        break;
    }
    cannotConvert(kind(), "Boolean");
}

const std::string& Variant::bytes() const {
    // A static empty string lets other kinds return a reference that stays valid.
    static const std::string empty;
    if (kind() == Kind::String)
        return std::get<std::string>(data_);
    if (kind() == Kind::Blob)
        return std::get<Blob>(data_).bytes;
    return empty;
}

bool Variant::operator==(const Variant& other) const {
    // Int 1 equals Float 1.0, but Bool true is not Int 1, since only Int and Float cross kinds; a
    // Float NaN is unequal to itself here.
    if (isNumeric(kind()) && isNumeric(other.kind()))
        return toDouble() == other.toDouble();
    // Otherwise the stored alternatives must match exactly: Null equals Null, and a String never
    // equals a Blob with the same bytes.
    return data_ == other.data_;
}

} // namespace norva::db
