/*
 * Turns server values into the text form that expected results use, and decides whether an
 * expected cell accepts an actual value. cellText picks the form by the value's kind, handing
 * dates to dateText and reals to server::numberText. cellMatches tries the kind placeholders
 * first, then compares the expected text with cellText of the value.
 */
#include "CellText.h"

#include "server/SqlFunctions.h"

#include <cstdio>

namespace norva::servertest {

using server::Value;

std::string dateText(double dayNumber) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    server::civilFromDayNumber(dayNumber, y, mo, d, h, mi, s);
    char buf[32];
    // The time part is printed only when the split does not give 00:00:00, so a noon date prints
    // as 05/03/2025 12:00:00 and a midnight one as 05/03/2025.
    if (h == 0 && mi == 0 && s == 0)
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d, mo, y);
    else
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", d, mo, y, h, mi, s);
    return buf;
}

std::string cellText(const Value& value) {
    switch (value.kind) {
    case Value::Kind::Null:
        return "NULL";
    case Value::Kind::Integer:
        return std::to_string(value.integer);
    case Value::Kind::Real:
        return server::numberText(value.real);
    case Value::Kind::Date:
        return dateText(value.real);
    case Value::Kind::Text:
        return value.bytes;
    case Value::Kind::Blob: {
        static const char digits[] = "0123456789ABCDEF";
        std::string hex;
        // Two digits per byte, high half first: byte 255 gives FF and byte 1 gives 01.
        for (unsigned char c : value.bytes) {
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        return hex;
    }
    }
    // Reached only for a kind that none of the cases above handles.
    return "?";
}

bool cellMatches(const std::string& expected, const Value& actual) {
    using K = Value::Kind;
    if (expected == "(any)")
        return !actual.isNull();
    if (expected == "(number)")
        return actual.kind == K::Integer || actual.kind == K::Real;
    if (expected == "(text)")
        return actual.kind == K::Text;
    if (expected == "(date)")
        return actual.kind == K::Date;
    if (expected == "(blob)")
        return actual.kind == K::Blob;
    return expected == cellText(actual);
}

} // namespace norva::servertest
