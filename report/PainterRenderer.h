#pragma once

#include "report/Document.h"

class QPagedPaintDevice;
class QPageLayout;
class QPainter;

namespace norva::report {

// Draws laid-out pages with QPainter: the one drawing code behind the preview, the printer
// and PDF.
class PainterRenderer {
public:
    // One page; the device's (0, 0) is the paper's top left corner, dpi its resolution.
    static void paintPage(QPainter& painter, const Page& page, double dpi);
    // Pages fromPage..toPage (1-based; 0 for toPage means the last), a new device page
    // between them. The device's page layout should be pageLayout() of the document.
    static void paint(const Document& doc, QPagedPaintDevice& device, int fromPage = 1,
                      int toPage = 0);
    // The document's paper and orientation with no margins: pages carry their own.
    static QPageLayout pageLayout(const Document& doc);
};

} // namespace norva::report
