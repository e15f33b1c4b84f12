#pragma once

#include "report/Units.h"

namespace norva::report {

enum class Orientation { Portrait, Landscape };

struct Margins {
    Unit left = 0;
    Unit top = 0;
    Unit right = 0;
    Unit bottom = 0;
};

// Paper, orientation and margins of a report. The paper size is given upright; the page
// size follows the orientation.
struct PageSetup {
    Unit paperWidth = fromMm(210); // A4
    Unit paperHeight = fromMm(297);
    Orientation orientation = Orientation::Portrait;
    Margins margins{fromMm(10), fromMm(10), fromMm(10), fromMm(10)};

    bool landscape() const { return orientation == Orientation::Landscape; }
    Unit pageWidth() const { return landscape() ? paperHeight : paperWidth; }
    Unit pageHeight() const { return landscape() ? paperWidth : paperHeight; }
    Unit contentWidth() const { return pageWidth() - margins.left - margins.right; }
    Unit contentHeight() const { return pageHeight() - margins.top - margins.bottom; }
    // The width of the bands as a designer measures it: the content width in whole layout
    // pixels (718 on A4 portrait with 10 mm margins, 1046 in landscape).
    Unit bandWidth() const { return contentWidth() / kUnitsPerPixel * kUnitsPerPixel; }
};

} // namespace norva::report
