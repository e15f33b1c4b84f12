#pragma once

// Oracle datetime format models over day numbers: TO_DATE's lenient reading, TO_CHAR's
// writing and TRUNC's units. Errors are OraError with Oracle's codes.

#include <string>
#include <string_view>

namespace norva::server::datefmt {

// The session's NLS_DATE_FORMAT, used when TO_DATE gets no format.
inline constexpr std::string_view kSessionFormat = "DD/MM/YYYY HH24:MI:SS";

// Reads text with Oracle's rules without FX: any run of non-alphanumeric characters matches
// the model's punctuation, punctuation may be left out when the fields have all their digits,
// leading zeros may be left out and the text may stop after the date (time 00:00:00).
double parse(std::string_view text, std::string_view model);

// Writes a day number with the model's elements (DD D MM YYYY YY RRRR RR HH HH12 HH24 MI SS
// AM PM), punctuation and "quoted text"; FM drops leading zeros.
std::string format(double dayNumber, std::string_view model);

// True when every element of the model is one this module knows.
bool isModel(std::string_view model);

// TRUNC(date, unit): DD, MM/MONTH, YYYY/YEAR and their synonyms, HH, MI.
double truncate(double dayNumber, std::string_view unit);

} // namespace norva::server::datefmt
