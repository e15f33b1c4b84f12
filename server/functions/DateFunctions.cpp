// Date functions over day numbers (1899-12-30 = 0, the fraction is the time of day).

#include "server/SqlFunctions.h"
#include "server/functions/DateFormat.h"
#include "server/functions/Registration.h"
#include "server/functions/SqlArgs.h"

namespace norva::server::registration {

namespace {

using namespace sqlargs;

void oraToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        if (isNull(argv[0]) || (argc > 1 && isNull(argv[1])))
            return sqlite3_result_null(ctx);
        if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
            return sqlite3_result_double(ctx, *date(argv[0]));
        const auto model = argc > 1 ? *text(argv[1]) : std::string(datefmt::kSessionFormat);
        sqlite3_result_double(ctx, datefmt::parse(*text(argv[0]), model));
    });
}

void oraToCharDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const auto d = date(argv[0]);
        if (!d || (argc > 1 && isNull(argv[1])))
            return sqlite3_result_null(ctx);
        const auto model = argc > 1 ? *text(argv[1]) : std::string("DD/MM/YYYY");
        resultText(ctx, datefmt::format(*d, model));
    });
}

void oraTruncDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const auto d = date(argv[0]);
        if (!d || (argc > 1 && isNull(argv[1])))
            return sqlite3_result_null(ctx);
        const auto unit = argc > 1 ? *text(argv[1]) : std::string("DD");
        sqlite3_result_double(ctx, datefmt::truncate(*d, unit));
    });
}

void oraDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&] {
        const auto d = date(argv[0]);
        if (!d)
            return sqlite3_result_null(ctx);
        sqlite3_result_double(ctx, *d);
    });
}

} // namespace

void registerDateFunctions(sqlite3* db) {
    // TO_DATE fills a year or month missing from the model from today, and reads RR against
    // the current century; both are stable within any statement, so SQLite may fold it.
    // A third (NLS) argument is accepted; the models read here hold no language elements.
    for (int n = 1; n <= 3; ++n)
        define(db, "ora_to_date", n, oraToDate);
    define(db, "ora_to_char_date", 1, oraToCharDate);
    define(db, "ora_to_char_date", 2, oraToCharDate);
    define(db, "ora_trunc_date", 1, oraTruncDate);
    define(db, "ora_trunc_date", 2, oraTruncDate);
    define(db, "ora_date", 1, oraDate);
}

} // namespace norva::server::registration
