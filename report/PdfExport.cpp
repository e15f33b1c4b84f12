/*
 * Writes a document to a PDF file at 1200 dpi through the shared painter renderer, with the paper
 * and orientation set from the document before any page is drawn. A std::runtime_error from
 * painting is replaced by one that names the file.
 */
#include "report/PdfExport.h"

#include "report/PainterRenderer.h"

#include <QPageLayout>
#include <QPdfWriter>

#include <stdexcept>

namespace norva::report {

void PdfExport::write(const Document& doc, const QString& fileName) {
    QPdfWriter writer(fileName);
    writer.setResolution(1200);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("NORVA Visitas"));
    writer.setPageLayout(PainterRenderer::pageLayout(doc));
    try {
        PainterRenderer::paint(doc, writer);
    } catch (const std::runtime_error&) {
        throw std::runtime_error("Cannot write " + fileName.toStdString());
    }
}

} // namespace norva::report
