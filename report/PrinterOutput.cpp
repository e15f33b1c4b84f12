/*
 * Prepares a QPrinter from a document and paints its pages onto it through PainterRenderer. setUp
 * runs before painting in both printing paths, so the paper matches the document and positions
 * count from the paper's corner.
 */
#include "report/PrinterOutput.h"

#include "report/PainterRenderer.h"

#include <QDialog>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

namespace norva::report {

void PrinterOutput::setUp(const Document& doc, QPrinter& printer) {
    // Positions are from the paper's corner, not from the printable area.
    printer.setFullPage(true);
    printer.setPageLayout(PainterRenderer::pageLayout(doc));
    printer.setDocName(doc.title);
}

void PrinterOutput::print(const Document& doc, QPrinter& printer) {
    setUp(doc, printer);
    // The printer's own page range is passed through unchanged.
    PainterRenderer::paint(doc, printer, printer.fromPage(), printer.toPage());
}

bool PrinterOutput::printWithDialog(const Document& doc, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    setUp(doc, printer);
    QPrintDialog dialog(&printer, parent);
    // Only the document's page numbers, 1 to its page count, can be chosen in the dialog.
    dialog.setMinMax(1, doc.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PainterRenderer::paint(doc, printer, printer.fromPage(), printer.toPage());
    return true;
}

} // namespace norva::report
