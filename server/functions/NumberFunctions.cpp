// Numeric functions with Oracle's semantics. Whole results of integer arguments stay integers
// so that keys and counters keep comparing and printing as integers.

#include "server/functions/DateFormat.h"
#include "server/functions/Registration.h"
#include "server/functions/SqlArgs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace norva::server::registration {

namespace {

using namespace sqlargs;

// Within this range a double holds every integer exactly.
constexpr double kExactInteger = 9007199254740992.0;

// The cast is exact only below 2^53 in magnitude; 6.0 becomes integer 6, while 6.5, NaN and 2^53
// stay doubles.
OraNumber wholeIfExact(double v) {
    if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < kExactInteger)
        return OraNumber::fromInt(static_cast<std::int64_t>(v));
    return OraNumber::fromReal(v);
}

void oraDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const auto a = number(argv[0]);
        const auto b = number(argv[1]);
        if (!a || !b)
            return sqlite3_result_null(ctx);
        // A zero divisor raises ORA-01476 instead of yielding NULL or infinity.
        if (b->isZero())
            throw OraError(1476, "divisor is equal to zero");
        // Integers that divide evenly give an exact int64 quotient, e.g. 6/3 = 2; a divisor of -1
        // takes the double path because INT64_MIN / -1 does not fit in int64.
        if (a->isInteger && b->isInteger && b->integer != -1 && a->integer % b->integer == 0)
            return resultNumber(ctx, OraNumber::fromInt(a->integer / b->integer));
        // 7/2 gives 3.5; 6.0/3.0 gives integer 2.
        resultNumber(ctx, wholeIfExact(a->toDouble() / b->toDouble()));
    });
}

void oraMod(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const auto a = number(argv[0]);
        const auto b = number(argv[1]);
        if (!a || !b)
            return sqlite3_result_null(ctx);
        // Oracle: MOD(a, 0) = a, and the result has the sign of a (a - b * TRUNC(a / b)).
        if (b->isZero())
            return resultNumber(ctx, *a);
        // C++ % takes the sign of the dividend, -7 % 3 = -1, matching Oracle; anything modulo -1
        // is 0, and computing INT64_MIN % -1 directly would overflow.
        if (a->isInteger && b->isInteger)
            return resultNumber(ctx,
                                OraNumber::fromInt(b->integer == -1 ? 0 : a->integer % b->integer));
        const double r = std::fmod(a->toDouble(), b->toDouble());
        // fmod keeps the sign of a; rounding to 15 decimals drops binary noise from operands such
        // as 0.1 that a double cannot hold exactly.
        resultNumber(ctx, OraNumber::fromReal(decimalRound(r, 15, false)));
    });
}

template <bool Truncate> void oraRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const auto n = number(argv[0]);
        const auto digits = argc > 1 ? integer(argv[1]) : std::optional<std::int64_t>(0);
        if (!n || !digits)
            return sqlite3_result_null(ctx);
        // Clamping keeps the count within int and past any double's decimal range, so larger
        // requests behave the same.
        const int d = static_cast<int>(std::clamp<std::int64_t>(*digits, -400, 400));
        if (n->isInteger && d >= 0)
            return resultNumber(ctx, *n);
        // From -1 to -18 the power of ten fits in int64 (10^18 does, 10^19 does not), so integers
        // round exactly without a double.
        if (n->isInteger && d > -19) {
            std::int64_t unit = 1;
            for (int i = 0; i < -d; ++i)
                unit *= 10;
            // Division truncates toward zero, so kept and rest share the value's sign: ROUND(-150,
            // -2) has unit 100, kept -100, rest -50, and since 50*2 >= 100 the result moves away
            // from zero to -200.
            const std::int64_t kept = n->integer / unit * unit;
            const std::int64_t rest = n->integer - kept;
            std::int64_t result = kept;
            if (!Truncate && rest != 0 && (rest < 0 ? -rest : rest) * 2 >= unit)
                result += rest < 0 ? -unit : unit;
            return resultNumber(ctx, OraNumber::fromInt(result));
        }
        const double r = decimalRound(n->toDouble(), d, Truncate);
        // A result with no decimals comes back as an integer when exact.
        resultNumber(ctx, d <= 0 ? wholeIfExact(r) : OraNumber::fromReal(r));
    });
}

// TO_NUMBER(text [, model [, nls]]): a model allows its group separators in the text; the
// NLS argument is accepted and the session's '.' and ',' apply.
void oraToNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        // The model path applies only to text; a number given with a model is returned as itself
        // below.
        if (argc > 1 && sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
            const auto model = text(argv[1]);
            const auto value = text(argv[0]);
            if (!model || !value)
                return sqlite3_result_null(ctx);
            if (!OraNumber::isFormatModel(*model))
                throw OraError(1481, "invalid number format model");
            // Every comma is removed wherever it sits: "1,234.5" with model "9,999.9" reads as
            // 1234.5.
            std::string digits;
            for (char c : *value)
                if (c != ',')
                    digits.push_back(c);
            const auto n = OraNumber::parse(digits);
            if (!n)
                throw OraError(1722, "invalid number");
            return resultNumber(ctx, *n);
        }
        // number() parses text and passes numbers through, raising ORA-01722 for text that is not
        // a number.
        const auto n = number(argv[0]);
        if (!n)
            return sqlite3_result_null(ctx);
        resultNumber(ctx, *n);
    });
}

void oraToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0]))
            return sqlite3_result_null(ctx);
        // A NULL model gives NULL; only a missing model falls back to the value's plain text.
        if (argc < 2 || isNull(argv[1])) {
            if (argc >= 2)
                return sqlite3_result_null(ctx);
            return resultText(ctx, *text(argv[0]));
        }
        const auto model = *text(argv[1]);
        // Number models are tried first, so a model of only 9, 0, '.', ',' and FM is always a
        // number format, and text input is parsed by number().
        if (OraNumber::isFormatModel(model))
            return resultText(ctx, number(argv[0])->format(model));
        // A date known only as a day number still formats with a date model.
        if (datefmt::isModel(model) && sqlite3_value_type(argv[0]) != SQLITE_TEXT)
            return resultText(ctx, datefmt::format(*date(argv[0]), model));
        // Reached by models that are neither, and by date models applied to text.
        throw OraError(1481, "invalid number format model");
    });
}

} // namespace

// Each arity is registered separately; ora_number is TO_NUMBER in its one-argument form only.
void registerNumberFunctions(sqlite3* db) {
    define(db, "ora_div", 2, oraDiv);
    define(db, "ora_mod", 2, oraMod);
    define(db, "ora_round", 1, oraRound<false>);
    define(db, "ora_round", 2, oraRound<false>);
    define(db, "ora_trunc", 1, oraRound<true>);
    define(db, "ora_trunc", 2, oraRound<true>);
    for (int n = 1; n <= 3; ++n)
        define(db, "ora_to_number", n, oraToNumber);
    define(db, "ora_number", 1, oraToNumber);
    for (int n = 1; n <= 3; ++n)
        define(db, "ora_to_char", n, oraToChar);
}

} // namespace norva::server::registration
