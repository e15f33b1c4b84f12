#pragma once

#include "report/Units.h"

namespace norva::report {

// A box in report units, from the top left corner of whatever holds it.
struct Rect {
    Unit left = 0;
    Unit top = 0;
    Unit width = 0;
    Unit height = 0;

    Unit right() const { return left + width; }
    Unit bottom() const { return top + height; }
    Rect translated(Unit dx, Unit dy) const { return {left + dx, top + dy, width, height}; }
    bool operator==(const Rect&) const = default;
};

} // namespace norva::report
