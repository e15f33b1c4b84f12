/*
 * Sets the default report font, and finds an element by name across the four bands; the first
 * match wins.
 */
#include "report/Report.h"

namespace norva::report {

Report::Report() : font(QStringLiteral("Arial")) {
    font.setPointSizeF(10);
}

Element* Report::find(std::string_view elementName) {
    for (Band* band : {&pageHeader_, &columnHeader_, &detail_, &pageFooter_})
        if (Element* e = band->find(elementName))
            return e;
    return nullptr;
}

} // namespace norva::report
