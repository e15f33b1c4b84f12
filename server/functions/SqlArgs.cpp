/*
 * Converts SQLite argument values into the Oracle notions the function bodies use and writes their
 * results back. isNull underlies every reader: text, number and date return nullopt for NULL or
 * zero-length values, and integer builds on number. Conversions that cannot succeed throw OraError
 * for guarded to report, and resultText and resultNumber turn an empty text or a NaN into NULL on
 * the way out.
 */
#include "server/functions/SqlArgs.h"

#include "server/SqlFunctions.h"
#include "server/functions/DateFormat.h"

#include <cmath>
#include <limits>

namespace norva::server::sqlargs {

bool isNull(sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return true;
    // Only a zero-length text or blob counts as NULL besides SQL NULL; numbers never do.
    if (type == SQLITE_TEXT || type == SQLITE_BLOB)
        return sqlite3_value_bytes(v) == 0;
    return false;
}

std::optional<std::string> text(sqlite3_value* v) {
    if (isNull(v))
        return std::nullopt;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return numberText(sqlite3_value_double(v));
    case SQLITE_BLOB: {
        // Each byte becomes two upper-case hex digits, high nibble first.
        static constexpr char kHex[] = "0123456789ABCDEF";
        const auto* p = static_cast<const unsigned char*>(sqlite3_value_blob(v));
        const int n = sqlite3_value_bytes(v);
        std::string s;
        s.reserve(static_cast<std::size_t>(n) * 2);
        for (int i = 0; i < n; ++i) {
            s.push_back(kHex[p[i] >> 4]);
            s.push_back(kHex[p[i] & 0x0F]);
        }
        return s;
    }
    default:
        return std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                           static_cast<std::size_t>(sqlite3_value_bytes(v)));
    }
}

std::optional<OraNumber> number(sqlite3_value* v) {
    if (isNull(v))
        return std::nullopt;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return OraNumber::fromInt(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return OraNumber::fromReal(sqlite3_value_double(v));
    case SQLITE_TEXT:
        // Text that parses is returned; other text falls through to the same ORA-01722 a blob
        // gets.
        if (auto n = OraNumber::parse(*text(v)))
            return n;
        [[fallthrough]];
    default:
        throw OraError(1722, "invalid number");
    }
}

std::optional<std::int64_t> integer(sqlite3_value* v) {
    const auto n = number(v);
    if (!n)
        return std::nullopt;
    if (n->isInteger)
        return n->integer;
    const double t = std::trunc(n->real);
    if (std::isnan(t))
        throw OraError(1722, "invalid number");
    // 9.2e18 lies just under 2^63, so values inside the limits convert in range; beyond them the
    // result pins to the int64 extremes.
    constexpr double kLimit = 9.2e18;
    if (t >= kLimit)
        return std::numeric_limits<std::int64_t>::max();
    if (t <= -kLimit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(t);
}

std::optional<double> date(sqlite3_value* v) {
    if (isNull(v))
        return std::nullopt;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (!std::isfinite(d))
            throw OraError(1841, "(full) year must be between -4713 and +9999, and not be 0");
        // Day numbers are rounded to whole seconds before use.
        return roundToSecond(d);
    }
    case SQLITE_TEXT:
        try {
            return datefmt::parse(*text(v), datefmt::kSessionFormat);
        } catch (const OraError& e) {
            // A day that the month does not have says more than a generic mismatch.
            if (e.code() == 1847 || e.code() == 1839)
                throw;
            // Every other parse failure becomes ORA-01861.
            throw OraError(1861, "literal does not match format string");
        }
    default:
        throw OraError(932, "inconsistent datatypes: expected DATE got BINARY");
    }
}

void resultText(sqlite3_context* ctx, std::string_view s) {
    if (s.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// NaN becomes NULL and negative zero becomes 0.0.
void resultNumber(sqlite3_context* ctx, const OraNumber& n) {
    if (n.isInteger)
        sqlite3_result_int64(ctx, n.integer);
    else if (std::isnan(n.real))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, n.real == 0 ? 0.0 : n.real);
}

} // namespace norva::server::sqlargs
