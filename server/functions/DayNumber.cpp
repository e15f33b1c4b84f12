// Civil date <-> day number (1899-12-30 = 0), proleptic Gregorian, linear across zero so
// that date arithmetic and floor() work the same before 1899.

#include "server/SqlFunctions.h"

#include <cmath>
#include <cstdint>

namespace norva::server {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Days from 0000-03-01 to 1899-12-30 in the era-based count used below.
constexpr std::int64_t kEpochShift = 693899;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 0000-03-01 (Howard Hinnant's days_from_civil, shifted).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

} // namespace

double dayNumber(int year, int month, int day, int hour, int minute, double second) {
    const auto days = static_cast<double>(daysFromCivil(year, month, day) - kEpochShift);
    return days + (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay;
}

void civilFromDayNumber(double value, int& year, int& month, int& day, int& hour, int& minute,
                        int& second) {
    // Far beyond any calendar year the arithmetic below would overflow; such values only
    // come from broken data, so they are pinned instead of trusted.
    constexpr double kLimit = 1e9;
    if (!(value > -kLimit))
        value = -kLimit;
    if (!(value < kLimit))
        value = kLimit;
    const auto total = static_cast<std::int64_t>(std::llround(value * kSecondsPerDay));
    const std::int64_t days = floorDiv(total, kSecondsPerDay);
    const std::int64_t rest = total - days * kSecondsPerDay;
    civilFromDays(days + kEpochShift, year, month, day);
    hour = static_cast<int>(rest / 3600);
    minute = static_cast<int>(rest / 60 % 60);
    second = static_cast<int>(rest % 60);
}

double roundToSecond(double value) {
    if (!std::isfinite(value))
        return value;
    const double seconds = std::round(value * kSecondsPerDay);
    return seconds / kSecondsPerDay;
}

} // namespace norva::server
