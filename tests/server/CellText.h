#pragma once

// How a server value is written in expected results: NULL, numbers in Oracle's text form
// (2.5, .5, -3), dates as dd/mm/yyyy or dd/mm/yyyy hh:mi:ss when the time is not midnight,
// blobs as upper-case hex, text as it is. An expected cell may instead name a kind -
// (number), (text), (date), (blob) or (any) - to accept any non-null value of it, for values
// that differ from run to run (SYSDATE, ROWID).

#include "server/Value.h"

#include <string>

namespace norva::servertest {

std::string cellText(const server::Value& value);
std::string dateText(double dayNumber);
bool cellMatches(const std::string& expected, const server::Value& actual);

} // namespace norva::servertest
