#pragma once

// Scalar functions that give SQLite Oracle's semantics. The translator writes these
// names; the runtime registers them on every connection it opens.
//
//   ora_concat(a, b)             Oracle ||: null counts as empty, empty result is null
//   ora_div(a, b)                real division; ORA-01476 when b = 0
//   ora_substr(s, p [, n])       position 0 counts as 1, negative from the end, n < 1 -> null
//   ora_rpad / ora_lpad(s, n [, pad])
//   ora_upper / ora_lower(s)     one-to-one mapping for Latin-1 Supplement and Latin Extended-A
//   ora_initcap(s)
//   ora_nvl(a, b), ora_nvl2(a, b, c), ora_decode(x, s1, r1, ..., [default])
//   ora_to_date(text [, fmt])    DD MM YYYY RR HH HH24 MI SS with Oracle's lenient rules
//   ora_to_char(x [, fmt])       number or date (ora_to_char_date for values known to be dates)
//   ora_to_char_date(d [, fmt])
//   ora_to_number(text)          ORA-01722 for text that is not a number
//   ora_trunc(n [, digits]), ora_trunc_date(d [, fmt]), ora_round(n [, digits])
//   ora_length(s), ora_instr(s, sub [, pos [, occurrence]]), ora_replace(s, a [, b])
//   ora_trim(s), ora_ltrim(s [, set]), ora_rtrim(s [, set]), ora_mod(a, b)
//   ora_date(x)                  value stored into / compared as a DATE: day number rounded to
//                                whole seconds; text in DD/MM/YYYY [HH24:MI:SS] is read, other
//                                text raises ORA-01861
//   ora_number(x)                value stored into / compared with a NUMBER: numeric text becomes a
//                                number, other text raises ORA-01722
//   ora_so_numero(s)             the digits of s (null when none)
//
// Functions that need the session (ora_sysdate, ora_user, ora_nextval, ora_currval and the
// package routines) are registered by the runtime itself.
//
// Errors are raised with sqlite3_result_error and a message that starts "ORA-nnnnn: ";
// the runtime passes such messages through unchanged.

#include <string>

struct sqlite3;

namespace norva::server {

void registerSqlFunctions(sqlite3* db);

// Day number (1899-12-30 = 0) from a civil date and time; the reverse. Shared by the
// date functions, the translator (DATE literals) and tests.
double dayNumber(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);
void civilFromDayNumber(double dayNumber, int& year, int& month, int& day, int& hour, int& minute,
                        int& second);
// Round a day number to whole seconds.
double roundToSecond(double dayNumber);
// Oracle's default text of a number (TO_CHAR without a format): 12, 1.5, .5, -.25
std::string numberText(double value);

} // namespace norva::server
