/*
 * Builds Qt's print preview dialog for a document. The dialog's printer is set up from the
 * document, and each paint request, for the preview and for printing from it, draws a shared copy
 * of the pages within the printer's page range. create hands the dialog to the caller; exec shows
 * it modally and destroys it afterwards.
 */
#include "report/ReportPreview.h"

#include "report/PainterRenderer.h"
#include "report/PrinterOutput.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace norva::report {

std::unique_ptr<QPrintPreviewDialog> ReportPreview::create(const Document& doc, QWidget* parent) {
    auto dialog = std::make_unique<QPrintPreviewDialog>(parent);
    dialog->setObjectName(QStringLiteral("ReportPreview"));
    dialog->setWindowTitle(doc.title);
    PrinterOutput::setUp(doc, *dialog->printer());
    // The dialog may outlive the caller's document.
    auto pages = std::make_shared<const Document>(doc);
    // The dialog is the connection's context, so the connection ends when the dialog is destroyed.
    QObject::connect(dialog.get(), &QPrintPreviewDialog::paintRequested, dialog.get(),
                     [pages](QPrinter* printer) {
                         PainterRenderer::paint(*pages, *printer, printer->fromPage(),
                                                printer->toPage());
                     });
    // When no preview widget is found, the zoom is left as it is.
    if (auto* view = dialog->findChild<QPrintPreviewWidget*>())
        view->fitInView();
    dialog->setWindowState(dialog->windowState() | Qt::WindowMaximized);
    return dialog;
}

void ReportPreview::exec(const Document& doc, QWidget* parent) {
    // The temporary dialog is destroyed at the end of this statement, after exec returns.
    create(doc, parent)->exec();
}

} // namespace norva::report
