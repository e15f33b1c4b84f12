#pragma once

// Oracle NUMBER as SQLite holds it: an exact integer when the value is whole and fits, a
// double otherwise. Text conversions never depend on the C locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norva::server {

struct OraNumber {
    bool isInteger = false;
    std::int64_t integer = 0;
    double real = 0;

    static OraNumber fromInt(std::int64_t v) { return {true, v, 0}; }
    static OraNumber fromReal(double v) { return {false, 0, v}; }
    double toDouble() const { return isInteger ? static_cast<double>(integer) : real; }
    bool isZero() const { return isInteger ? integer == 0 : real == 0; }

    // TO_NUMBER's reading of text: blanks around, an optional sign, digits with at most one
    // '.', an optional exponent. Nothing else, so no value comes out of a typo.
    static std::optional<OraNumber> parse(std::string_view text);

    // TO_CHAR without a format: 12, 1.5, .5, -.25
    std::string text() const;

    // TO_CHAR with a format built from 9, 0, '.', ',' and an optional leading FM.
    // Throws OraError 1481 for any other model.
    std::string format(std::string_view model) const;
    static bool isFormatModel(std::string_view model);
};

// Rounds (half away from zero) or truncates to `digits` decimal places, negative digits
// counting to the left of the point. Works on the value's 15 significant decimal digits, so
// 2.675 rounds to 2.68 as it does in Oracle's decimal arithmetic.
double decimalRound(double value, int digits, bool truncate);

} // namespace norva::server
