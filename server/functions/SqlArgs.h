#pragma once

// Reading arguments and writing results of the registered SQL functions with Oracle's
// conversions: an empty text is NULL, numbers read as Oracle text, text read as a number
// raises ORA-01722. A function body that throws OraError ends as sqlite3_result_error.

#include "server/OraError.h"
#include "server/functions/OraNumber.h"

#include <sqlite3.h>

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace norva::server::sqlargs {

// NULL, or a zero-length text or blob (Oracle has no empty strings).
bool isNull(sqlite3_value* v);

// The value as Oracle text: numbers as TO_CHAR writes them, blobs as upper-case hex.
std::optional<std::string> text(sqlite3_value* v);

// The value as a number: text is converted (ORA-01722 when it is not a number), blobs raise.
std::optional<OraNumber> number(sqlite3_value* v);

// A numeric argument truncated toward zero (positions, lengths, counts), clamped to int64.
std::optional<std::int64_t> integer(sqlite3_value* v);

// The value as a DATE: numbers rounded to whole seconds, text in DD/MM/YYYY [HH24:MI[:SS]].
std::optional<double> date(sqlite3_value* v);

// Writes text; an empty result becomes NULL.
void resultText(sqlite3_context* ctx, std::string_view s);
void resultNumber(sqlite3_context* ctx, const OraNumber& n);

// Runs a function body, turning an OraError into the statement's error.
template <class Body> void guarded(sqlite3_context* ctx, Body&& body) {
    try {
        body();
    } catch (const OraError& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
}

} // namespace norva::server::sqlargs
