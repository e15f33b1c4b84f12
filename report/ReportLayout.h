#pragma once

#include "report/Document.h"

#include <QDateTime>

namespace norva::report {

class Report;

struct LayoutOptions {
    // The moment system data prints as the date and time of printing.
    QDateTime printedAt = QDateTime::currentDateTime();
};

// Lays a report out into pages: the page header (unless switched off for the first page)
// and the column header start each page, one detail band per row follows while it fits
// above the page footer, which closes every page (unless switched off for the last one).
// A detail band grows to hold its stretching memos; one taller than a page is cut at the
// footer. The report's beforePrint and each band's beforePrint run as their parts are laid.
class ReportLayout {
public:
    static Document run(Report& report, const LayoutOptions& options = {});
};

} // namespace norva::report
