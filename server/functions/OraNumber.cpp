/*
 * Converts between doubles and Oracle-style decimal text. toDecimal splits a double into its 15
 * significant decimal digits and an exponent, and decimalRound and numberText work from that digit
 * string instead of from binary arithmetic. OraNumber::parse reads TO_NUMBER text, keeping whole
 * values that fit as int64 and using a double otherwise. OraNumber::format checks the model with
 * readModel, rounds the value to the model's decimals, then walks the model one character at a
 * time to place digits, blanks, group separators and one sign slot, with FM trimming the result.
 */
#include "server/functions/OraNumber.h"

#include "server/OraError.h"
#include "server/SqlFunctions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace norva::server {

namespace {

// The decimal digits Oracle would hold for a double: 15 significant digits drop the binary
// noise of sums like 0.1 + 0.2.
constexpr int kSignificant = 15;

// value = 0.d1d2... × 10^exponent, so 1234.5 is digits "12345" with exponent 4, and 0.0125 is
// "125" with exponent -1.
struct Decimal {
    bool negative = false;
    std::string digits; // no leading zero, no trailing zeros; empty for zero
    int exponent = 0;   // value = 0.d1d2d3... * 10^exponent
};

Decimal toDecimal(double value) {
    Decimal d;
    if (value == 0)
        return d;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                             kSignificant - 1);
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    std::size_t i = 0;
    if (s[i] == '-') {
        d.negative = true;
        ++i;
    }
    const auto e = s.find('e');
    for (; i < e; ++i)
        if (s[i] != '.')
            d.digits.push_back(s[i]);
    int exp10 = 0;
    // The exponent's '+' is skipped because from_chars does not accept a leading plus sign.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exp10);
    d.exponent = exp10 + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// exponentOfLast is the power of ten of the last digit: ("268", -2) parses "268e-2" = 2.68; a zero
// result comes back as +0.0 so no negative zero escapes.
double fromDigits(bool negative, const std::string& digits, int exponentOfLast) {
    std::string s = (negative ? "-" : "") + digits + "e" + std::to_string(exponentOfLast);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v == 0 ? 0.0 : v;
}

// Beyond ±40 in exponent this writes one digit, the rest after a point, and an E exponent;
// otherwise plain fixed notation with no zero before the point: ("125", 0) gives ".125", ("125",
// 2) gives "12.5", ("125", 5) gives "12500".
std::string fixedText(const Decimal& d) {
    if (d.digits.empty())
        return "0";
    std::string out = d.negative ? "-" : "";
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent > 40 || d.exponent < -40) {
        out += d.digits.substr(0, 1);
        if (n > 1)
            out += "." + d.digits.substr(1);
        const int e = d.exponent - 1;
        out += e < 0 ? "E-" : "E+";
        out += std::to_string(std::abs(e));
        return out;
    }
    if (d.exponent <= 0) {
        out += "." + std::string(static_cast<std::size_t>(-d.exponent), '0') + d.digits;
    } else if (d.exponent >= n) {
        out += d.digits + std::string(static_cast<std::size_t>(d.exponent - n), '0');
    } else {
        out += d.digits.substr(0, static_cast<std::size_t>(d.exponent)) + "." +
               d.digits.substr(static_cast<std::size_t>(d.exponent));
    }
    return out;
}

bool iequalsPrefix(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if ((s[i] | 0x20) != (prefix[i] | 0x20))
            return false;
    return true;
}

struct NumberModel {
    bool fillMode = false;
    std::string body; // the model without FM
    int integerDigits = 0;
    int fractionDigits = 0;
};

// Accepts an optional leading FM, then 9, 0, at most one '.', and ',' only before the point and
// after a digit, with at least one digit: "FM999,990.00" gives 6 integer and 2 fraction digits,
// while "9.9,9" and ",99" fail.
std::optional<NumberModel> readModel(std::string_view model) {
    NumberModel m;
    if (iequalsPrefix(model, "FM")) {
        m.fillMode = true;
        model.remove_prefix(2);
    }
    bool point = false;
    for (char c : model) {
        if (c == '9' || c == '0') {
            (point ? m.fractionDigits : m.integerDigits)++;
        } else if (c == '.') {
            if (point)
                return std::nullopt;
            point = true;
        } else if (c == ',') {
            if (point || m.integerDigits == 0)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (m.integerDigits + m.fractionDigits == 0)
        return std::nullopt;
    m.body = std::string(model);
    return m;
}

} // namespace

std::optional<OraNumber> OraNumber::parse(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    bool point = false;
    bool exponent = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        exponent = true;
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    // The whole trimmed text must be consumed, so "12a" or "1e" give nullopt.
    if (i != text.size())
        return std::nullopt;

    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    // Text without point or exponent becomes an exact int64 when it fits; "99999999999999999999"
    // fails that conversion and falls through to a double.
    if (!point && !exponent) {
        std::int64_t v = 0;
        if (std::from_chars(first, last, v).ec == std::errc())
            return fromInt(v);
    }
    double v = 0;
    auto res = std::from_chars(first, last, v);
    // "1e999" raises ORA-01426; any zero, "-0" included, is returned as +0.0.
    if (res.ec == std::errc::result_out_of_range)
        throw OraError(1426, "numeric overflow");
    return fromReal(v == 0 ? 0.0 : v);
}

std::string OraNumber::text() const {
    if (isInteger)
        return std::to_string(integer);
    return numberText(real);
}

bool OraNumber::isFormatModel(std::string_view model) {
    return readModel(model).has_value();
}

std::string OraNumber::format(std::string_view modelText) const {
    const auto model = readModel(modelText);
    if (!model)
        throw OraError(1481, "invalid number format model");

    // The digits of |value| rounded to the model's decimals.
    std::string intPart;
    std::string fracPart;
    bool negative = false;
    // An integer under a model with no decimals keeps its exact digits; every other value is
    // rounded to the model's decimals and printed fixed.
    if (isInteger && model->fractionDigits == 0) {
        negative = integer < 0;
        intPart = std::to_string(integer);
        if (negative)
            intPart.erase(0, 1);
    } else {
        const double rounded = decimalRound(toDouble(), model->fractionDigits, false);
        negative = rounded < 0;
        char buf[1024];
        auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(rounded),
                                 std::chars_format::fixed, model->fractionDigits);
        if (res.ec != std::errc() || !std::isfinite(rounded))
            return std::string(model->body.size() + 1, '#');
        std::string s(buf, res.ptr);
        const auto dot = s.find('.');
        intPart = s.substr(0, dot);
        if (dot != std::string::npos)
            fracPart = s.substr(dot + 1);
    }
    const bool zero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
    // 0.5 under "9.99" prints " .50"; a zero value with no decimals keeps its "0".
    if (intPart == "0" && !(zero && model->fractionDigits == 0))
        intPart.clear(); // Oracle prints .5, not 0.5, unless a 0 asks for it
    // The overflow text is all '#', one wider than the model to cover the sign slot.
    if (static_cast<int>(intPart.size()) > model->integerDigits)
        return std::string(model->body.size() + 1, '#');

    std::string out;
    int position = 0; // digit positions of the integer part, left to right
    // Model positions before the value's first digit print as blanks until a 0 in the model forces
    // zeros: 5 under "0999" has leading 3 and gives "0005".
    const int leading = model->integerDigits - static_cast<int>(intPart.size());
    bool forced = false; // a 0 in the model shows zeros from there on
    bool started = false;
    std::size_t fi = 0;
    bool afterPoint = false;
    std::size_t lastKept = std::string::npos; // where FM may cut trailing fraction zeros
    for (char c : model->body) {
        if (afterPoint) {
            const char digit = fi < fracPart.size() ? fracPart[fi] : '0';
            ++fi;
            out.push_back(digit);
            // lastKept moves past a fraction digit only when it is non-zero or its model character
            // is 0; FM cuts the text there.
            if (c == '0' || digit != '0')
                lastKept = out.size();
            continue;
        }
        if (c == '.') {
            afterPoint = true;
            out.push_back('.');
            lastKept = out.size();
            continue;
        }
        if (c == ',') {
            // A separator before the first shown digit becomes a blank: 12 under "9,999" prints "
            // 12", not a stray comma.
            out.push_back(started ? ',' : ' ');
            continue;
        }
        if (c == '0')
            forced = true;
        if (position < leading) {
            out.push_back(forced ? '0' : ' ');
            started = started || forced;
        } else {
            out.push_back(intPart[static_cast<std::size_t>(position - leading)]);
            started = true;
        }
        ++position;
    }
    // 1.5 under "FM9.99" goes from "1.50" to "1.5"; the point itself is always kept, so 1 gives
    // "1.".
    if (model->fillMode && afterPoint && lastKept != std::string::npos)
        out.resize(lastKept);

    const auto firstShown = out.find_first_not_of(' ');
    const std::size_t at = firstShown == std::string::npos ? out.size() : firstShown;
    // The sign slot goes just before the first non-blank character: -0.5 under "9.99" gives "
    // -.50"; a zero never shows a minus.
    out.insert(at, 1, negative && !zero ? '-' : ' ');
    if (model->fillMode) {
        std::string compact;
        for (char c : out)
            if (c != ' ')
                compact.push_back(c);
        return compact;
    }
    return out;
}

double decimalRound(double value, int digits, bool truncate) {
    if (!std::isfinite(value) || value == 0)
        return value == 0 ? 0.0 : value;
    const Decimal d = toDecimal(value);
    // 2.675 has digits "2675" and exponent 1; for 2 decimals keep is 3, kept is "267", the next
    // digit 5 rounds up to "268", and fromDigits gives 2.68.
    const int keep = d.exponent + digits; // significant digits that stay
    const int n = static_cast<int>(d.digits.size());
    if (keep >= n)
        return fromDigits(d.negative, d.digits, d.exponent - n);
    // The first significant digit lies past the kept place, so the value is under half a unit:
    // 0.004 to 1 decimal has exponent -2 and keep -1, giving 0.
    if (keep < 0)
        return 0.0;
    std::string kept = d.digits.substr(0, static_cast<std::size_t>(keep));
    const bool up = !truncate && d.digits[static_cast<std::size_t>(keep)] >= '5';
    if (up) {
        int i = keep - 1;
        // The carry runs through trailing 9s and adds a leading 1 when all are 9: 9.995 to 2
        // decimals keeps "999", becomes "1000" and returns 10.
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
            kept[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<std::size_t>(i)];
        // Nothing was kept, e.g. 0.5 to 0 decimals, so the result is one unit of the kept place:
        // 1.
        if (keep == 0)
            return fromDigits(d.negative, "1", -digits);
    }
    if (kept.empty())
        return 0.0;
    return fromDigits(d.negative, kept, -digits);
}

// Finite values print from their 15-digit decimal form, so 0.1 + 0.2 prints ".3".
std::string numberText(double value) {
    if (std::isnan(value))
        return "Nan";
    if (std::isinf(value))
        return value < 0 ? "-Inf" : "Inf";
    return fixedText(toDecimal(value));
}

} // namespace norva::server
