// Character functions with Oracle's semantics: character (not byte) positions, empty text is
// NULL, numbers read as their Oracle text.

#include "server/functions/Registration.h"
#include "server/functions/SqlArgs.h"
#include "server/functions/Utf8.h"

#include <algorithm>
#include <string>

namespace norva::server::registration {

namespace {

using namespace sqlargs;

// NULL and empty arguments add nothing, so CONCAT of NULL and 'a' is 'a'; the result is NULL only
// when every argument is empty or NULL.
void oraConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        std::string out;
        for (int i = 0; i < argc; ++i)
            out += text(argv[i]).value_or(std::string());
        resultText(ctx, out);
    });
}

// Positions count characters, not bytes; position 0 acts as 1 and a negative one counts from the
// end: SUBSTR('abcdef', -3, 2) starts at index 3, takes min(2, 3) = 2 and returns "de". A length
// below 1 or a start outside the text gives NULL.
void oraSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const auto s = text(argv[0]);
        const auto position = integer(argv[1]);
        const auto length = argc > 2 ? integer(argv[2]) : std::optional<std::int64_t>(INT64_MAX);
        if (!s || !position || !length || *length < 1)
            return sqlite3_result_null(ctx);
        const auto chars = utf8::decode(*s);
        const auto size = static_cast<std::int64_t>(chars.size());
        std::int64_t start = *position == 0 ? 0 : *position > 0 ? *position - 1 : size + *position;
        if (start < 0 || start >= size)
            return sqlite3_result_null(ctx);
        const std::int64_t count = std::min(*length, size - start);
        resultText(ctx, utf8::encode(std::u32string_view(chars).substr(
                            static_cast<std::size_t>(start), static_cast<std::size_t>(count))));
    });
}

// Width counts characters and is capped at 2^24; text at least that wide is cut to width,
// otherwise the pad repeats cyclically on the left for LPAD or right for RPAD: LPAD('ab', 5, 'xy')
// gives "xyxab".
template <bool Left> void oraPad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const auto s = text(argv[0]);
        const auto width = integer(argv[1]);
        const auto pad = argc > 2 ? text(argv[2]) : std::optional<std::string>(" ");
        if (!s || !width || !pad || *width < 1)
            return sqlite3_result_null(ctx);
        auto chars = utf8::decode(*s);
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(*width, 1 << 24));
        if (chars.size() >= n) {
            chars.resize(n);
            return resultText(ctx, utf8::encode(chars));
        }
        const auto padChars = utf8::decode(*pad);
        std::u32string fill;
        for (std::size_t i = 0; fill.size() < n - chars.size(); ++i)
            fill.push_back(padChars[i % padChars.size()]);
        resultText(ctx, utf8::encode(Left ? fill + chars : chars + fill));
    });
}

// Maps each code point on its own; registered with utf8::toUpper and utf8::toLower.
template <char32_t (*Map)(char32_t)> void oraCase(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const auto s = text(argv[0]);
        if (!s)
            return sqlite3_result_null(ctx);
        auto chars = utf8::decode(*s);
        for (auto& c : chars)
            c = Map(c);
        resultText(ctx, utf8::encode(chars));
    });
}

// A character is upper-cased when the one before it, after mapping, is not alphanumeric: "hello
// WORLD-x" becomes "Hello World-X".
void oraInitcap(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const auto s = text(argv[0]);
        if (!s)
            return sqlite3_result_null(ctx);
        auto chars = utf8::decode(*s);
        bool wordStart = true;
        for (auto& c : chars) {
            c = wordStart ? utf8::toUpper(c) : utf8::toLower(c);
            wordStart = !utf8::isAlphanumeric(c);
        }
        resultText(ctx, utf8::encode(chars));
    });
}

// Counts characters; an empty text is NULL, so LENGTH('') is NULL, not 0.
void oraLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const auto s = text(argv[0]);
        if (!s)
            return sqlite3_result_null(ctx);
        sqlite3_result_int64(ctx, static_cast<std::int64_t>(utf8::decode(*s).size()));
    });
}

void oraInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const auto s = text(argv[0]);
        const auto sub = text(argv[1]);
        const auto position = argc > 2 ? integer(argv[2]) : std::optional<std::int64_t>(1);
        const auto occurrence = argc > 3 ? integer(argv[3]) : std::optional<std::int64_t>(1);
        if (!s || !sub || !position || !occurrence)
            return sqlite3_result_null(ctx);
        // An occurrence below 1 raises ORA-01428 naming the value.
        if (*occurrence < 1)
            throw OraError(1428, "argument '" + std::to_string(*occurrence) + "' is out of range");
        const auto hay = utf8::decode(*s);
        const auto needle = utf8::decode(*sub);
        const auto size = static_cast<std::int64_t>(hay.size());
        const auto width = static_cast<std::int64_t>(needle.size());
        // Both loops keep i + width <= size, so the comparison stays inside hay.
        auto matchesAt = [&](std::int64_t i) {
            return std::equal(needle.begin(), needle.end(), hay.begin() + i);
        };
        // found counts matches in search order; INSTR('abcabc', 'bc', -1) starts backwards at
        // min(6 - 1, 6 - 2) = 4, matches there and returns 5.
        std::int64_t found = 0;
        if (*position > 0) {
            for (std::int64_t i = *position - 1; i + width <= size; ++i)
                if (matchesAt(i) && ++found == *occurrence)
                    return sqlite3_result_int64(ctx, i + 1);
        } else if (*position < 0) {
            // A negative position counts from the end and searches backwards from there.
            for (std::int64_t i = std::min(size + *position, size - width); i >= 0; --i)
                if (matchesAt(i) && ++found == *occurrence)
                    return sqlite3_result_int64(ctx, i + 1);
        }
        // No match, or position 0, which runs neither search.
        sqlite3_result_int64(ctx, 0);
    });
}

// Works on the UTF-8 bytes; a NULL or empty search text returns the input unchanged, and a missing
// or NULL replacement deletes each match: REPLACE('aXbX', 'X') gives "ab".
void oraReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        auto s = text(argv[0]);
        const auto from = text(argv[1]);
        const auto to = argc > 2 ? text(argv[2]).value_or(std::string()) : std::string();
        if (!s)
            return sqlite3_result_null(ctx);
        if (!from)
            return resultText(ctx, *s);
        std::string out;
        std::size_t at = 0;
        // from is never empty here because text() gives nullopt for zero-length values, so each
        // search resumes past the last match and matches never overlap.
        for (auto hit = s->find(*from); hit != std::string::npos; hit = s->find(*from, at)) {
            out.append(*s, at, hit - at);
            out += to;
            at = hit + from->size();
        }
        out.append(*s, at);
        resultText(ctx, out);
    });
}

// Removes set characters from the chosen ends: RTRIM('xxabxx', 'x') gives "xxab"; text trimmed to
// nothing comes out NULL.
template <bool Leading, bool Trailing>
void oraTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const auto s = text(argv[0]);
        const auto set = argc > 1 ? text(argv[1]) : std::optional<std::string>(" ");
        if (!s || !set)
            return sqlite3_result_null(ctx);
        const auto chars = utf8::decode(*s);
        const auto setChars = utf8::decode(*set);
        auto inSet = [&](char32_t c) { return setChars.find(c) != std::u32string::npos; };
        std::size_t first = 0;
        std::size_t last = chars.size();
        if (Leading)
            while (first < last && inSet(chars[first]))
                ++first;
        if (Trailing)
            while (last > first && inSet(chars[last - 1]))
                --last;
        resultText(ctx, utf8::encode(std::u32string_view(chars).substr(first, last - first)));
    });
}

// "12.345-6" gives "123456"; NULL input or text with no digits gives NULL through resultText.
void oraSoNumero(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const auto s = text(argv[0]);
        std::string digits;
        if (s)
            std::copy_if(s->begin(), s->end(), std::back_inserter(digits),
                         [](char c) { return c >= '0' && c <= '9'; });
        resultText(ctx, digits);
    });
}

// Blobs pass through unchanged; other values are read through their text as hex pairs in either
// case, so 12 becomes byte 0x12, and any non-hex character raises ORA-01465.
void oraHextoraw(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0]))
            return sqlite3_result_null(ctx);
        if (sqlite3_value_type(argv[0]) == SQLITE_BLOB)
            return sqlite3_result_value(ctx, argv[0]);
        std::string hex = *text(argv[0]);
        if (hex.size() % 2)
            hex.insert(hex.begin(), '0'); // Oracle reads an odd digit count as if led by 0
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            throw OraError(1465, "invalid hex number");
        };
        std::string bytes;
        bytes.reserve(hex.size() / 2);
        for (std::size_t i = 0; i < hex.size(); i += 2)
            bytes.push_back(static_cast<char>(nibble(hex[i]) * 16 + nibble(hex[i + 1])));
        sqlite3_result_blob(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    });
}

// Returns v, with a zero-length text read as NULL.
void resultValue(sqlite3_context* ctx, sqlite3_value* v) {
    if (isNull(v))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_value(ctx, v);
}

void oraNvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // No guarded wrapper is needed since isNull and resultValue throw nothing; an empty first
    // argument counts as NULL.
    resultValue(ctx, isNull(argv[0]) ? argv[1] : argv[0]);
}

void oraNvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // NVL2(x, a, b) returns a when x is present and b when it is NULL or empty.
    resultValue(ctx, isNull(argv[0]) ? argv[2] : argv[1]);
}

bool isNumeric(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    // Checks the storage class only, so text holding digits is not numeric.
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// DECODE compares in the type of the first search value and matches NULL with NULL.
bool decodeMatches(sqlite3_value* x, sqlite3_value* search, bool numeric) {
    // Two NULLs match; NULL against a value does not.
    if (isNull(x) || isNull(search))
        return isNull(x) && isNull(search);
    // Both sides go through number(), so text that is not a number raises ORA-01722; integer pairs
    // compare exactly, others as doubles.
    if (numeric) {
        const auto a = *number(x);
        const auto b = *number(search);
        if (a.isInteger && b.isInteger)
            return a.integer == b.integer;
        return a.toDouble() == b.toDouble();
    }
    // Text comparison uses Oracle text, so the number 1 matches the text '1'.
    return *text(x) == *text(search);
}

void oraDecode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (argc < 3)
            throw OraError(938, "not enough arguments for function");
        // The first search value's storage class decides numeric or text comparison for every
        // search.
        const bool numeric = isNumeric(argv[1]);
        sqlite3_value* chosen = nullptr;
        // DECODE(x, 1, 'a', 2, 'b', 'z') has argc 6, tests argv[1] and argv[3], and an even argc
        // makes argv[5] the default.
        for (int i = 1; i + 1 < argc; i += 2) {
            if (decodeMatches(argv[0], argv[i], numeric)) {
                chosen = argv[i + 1];
                break;
            }
        }
        if (!chosen)
            chosen = argc % 2 == 0 ? argv[argc - 1] : nullptr;
        if (!chosen || isNull(chosen))
            return sqlite3_result_null(ctx);
        // The result takes the type of the first result; a NULL first result leaves it as is,
        // since SQLite would not convert a text back to a number when compared.
        if (isNumeric(argv[2]) && !isNumeric(chosen))
            return resultNumber(ctx, *number(chosen));
        // A text first result makes a chosen number come out as its Oracle text.
        if (sqlite3_value_type(argv[2]) == SQLITE_TEXT && isNumeric(chosen))
            return resultText(ctx, *text(chosen));
        sqlite3_result_value(ctx, chosen);
    });
}

} // namespace

// Each arity is registered separately; -1 lets ora_concat and ora_decode take any count.
void registerTextFunctions(sqlite3* db) {
    define(db, "ora_concat", -1, oraConcat);
    define(db, "ora_substr", 2, oraSubstr);
    define(db, "ora_substr", 3, oraSubstr);
    define(db, "ora_rpad", 2, oraPad<false>);
    define(db, "ora_rpad", 3, oraPad<false>);
    define(db, "ora_lpad", 2, oraPad<true>);
    define(db, "ora_lpad", 3, oraPad<true>);
    define(db, "ora_upper", 1, oraCase<utf8::toUpper>);
    define(db, "ora_lower", 1, oraCase<utf8::toLower>);
    define(db, "ora_initcap", 1, oraInitcap);
    define(db, "ora_length", 1, oraLength);
    for (int n = 2; n <= 4; ++n)
        define(db, "ora_instr", n, oraInstr);
    define(db, "ora_replace", 2, oraReplace);
    define(db, "ora_replace", 3, oraReplace);
    for (int n = 1; n <= 2; ++n) {
        define(db, "ora_trim", n, oraTrim<true, true>);
        define(db, "ora_ltrim", n, oraTrim<true, false>);
        define(db, "ora_rtrim", n, oraTrim<false, true>);
    }
    define(db, "ora_so_numero", 1, oraSoNumero);
    define(db, "ora_hextoraw", 1, oraHextoraw);
    define(db, "ora_nvl", 2, oraNvl);
    define(db, "ora_nvl2", 3, oraNvl2);
    define(db, "ora_decode", -1, oraDecode);
}

} // namespace norva::server::registration
