#pragma once

#include <cmath>
#include <cstdint>

namespace norva::report {

// Positions and sizes in reports are whole device-independent units of 1/12000 mm: a
// millimetre with three decimals and a layout pixel (1/96 inch = 3175 units) are both whole
// numbers of units, so designs given in either measure are placed exactly.
using Unit = std::int64_t;

inline constexpr Unit kUnitsPerMm = 12000;
inline constexpr Unit kUnitsPerInch = 304800;
inline constexpr Unit kUnitsPerPixel = kUnitsPerInch / 96;

inline Unit fromMm(double mm) {
    return std::llround(mm * kUnitsPerMm);
}
inline Unit fromPixels(double pixels) {
    return std::llround(pixels * kUnitsPerPixel);
}
inline Unit fromPoints(double points) {
    return std::llround(points * kUnitsPerInch / 72.0);
}
inline double toMm(Unit units) {
    return static_cast<double>(units) / kUnitsPerMm;
}
inline double toPixels(Unit units) {
    return static_cast<double>(units) / kUnitsPerPixel;
}
// Units to the pixels of a device with the given resolution.
inline double toDevice(Unit units, double dpi) {
    return static_cast<double>(units) * dpi / kUnitsPerInch;
}

} // namespace norva::report
