// Renderers: a PDF read back with poppler's tools, the printer's page range, the preview.

#include "report/PdfExport.h"
#include "report/PrinterOutput.h"
#include "report/Report.h"
#include "report/ReportLayout.h"
#include "report/ReportPreview.h"
#include "report/TableDataSource.h"
#include "tests/support/TempDir.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace norva::report;

namespace {

// Runs one of poppler's tools; empty when it is not installed.
QString poppler(const QString& tool, const QStringList& args) {
    // An empty path means the tool is not on the search path. Callers take the resulting empty
    // output as the sign to skip.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, args);
    // This waits up to 30 s, and standard output is read whether or not the process finished in
    // that time.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const std::string& file) {
    // The "-" output argument sends the text to standard output. UTF-8 encoding keeps accented
    // words comparable after fromUtf8.
    return poppler("pdftotext", {"-enc", "UTF-8", QString::fromStdString(file), "-"});
}

QString simplified(const QString& text) {
    // Runs of blanks and line breaks collapse to single spaces, so a memo wrapped over several PDF
    // lines still matches as one string.
    return text.simplified();
}

// Header, captions and a detail with a word-wrapped description, in millimetres.
struct Inconsistencies {
    // The report uses millimetre geometry with an 8 pt default font and a 14 pt bold right-aligned
    // title. Rows are added later by each test into the member rows.
    Inconsistencies() {
        report.title = "Relação Inconsistências Contabilização";
        report.page.margins = {fromMm(6.35), fromMm(6.35), fromMm(6.35), fromMm(19.05)};
        QFont small(QStringLiteral("Arial"));
        small.setPointSizeF(8);
        report.font = small;
        QFont title(QStringLiteral("Arial"));
        title.setPointSizeF(14);
        title.setBold(true);

        Band& header = report.pageHeader();
        header.height = fromMm(38.1);
        Element caption = Element::label(
            "Titulo", report.title, {fromMm(99.748), fromMm(11.377), fromMm(97.102), fromMm(6)},
            Align::Right);
        caption.font = title;
        header.add(caption);
        header.add(Element::hLine("Regua", 0, fromMm(18.256), fromMm(202.142), fromPoints(0.75)));
        header.add(Element::label("Empresa", "Empresa",
                                  {fromMm(0.794), fromMm(33.338), fromMm(12), fromMm(3.5)}));
        header.add(Element::label("Descricao", "Descrição",
                                  {fromMm(107.95), fromMm(33.338), fromMm(30), fromMm(3.5)}));

        report.detail().height = fromMm(3.704);
        report.detail().add(Element::dataText("CODIGO_EMPRESA", "CODIGO_EMPRESA",
                                              {fromMm(0.529), 0, fromMm(11.113), fromMm(3.704)},
                                              Align::Right));
        Element memo = Element::dataText("DESCRICAO_ERRO", "DESCRICAO_ERRO",
                                         {fromMm(107.95), 0, fromMm(85.461), fromMm(3.704)});
        // With wrapping and stretching, a long description makes its detail row taller instead of
        // being cut at 3.704 mm.
        memo.wordWrap = memo.stretch = true;
        report.detail().add(memo);

        report.pageFooter().height = fromMm(5.027);
        report.pageFooter().add(Element::hLine("Rodape", 0, 0, fromMm(202.142)));
        Element page =
            Element::sysData("Pagina", SystemDataKind::PageNumber,
                             {fromMm(178.859), fromMm(1), fromMm(16), fromMm(4)}, Align::Right);
        // The text is a prefix before the number, which gives the "Pag.: 1" and "Pag.: 2" searched
        // in the PDFs.
        page.text = "Pag.: ";
        report.pageFooter().add(page);
        // The report is given the address of the member table, so rows the tests add after
        // construction are the ones laid out.
        report.setDataSource(&rows);
    }

    Report report;
    TableDataSource rows{{"CODIGO_EMPRESA", "DESCRICAO_ERRO"}};
};

// This builds the 60 words d000 to d059 of 4 characters each. Joined with 59 spaces they make 299
// characters, so left(299) keeps them all and the final period makes exactly 300.
QString description300() {
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("d%1").arg(i, 3, 10, QLatin1Char('0'));
    return words.join(QLatin1Char(' ')).left(299) + QLatin1Char('.');
}

TEST(RenderTest, PdfHoldsEveryWordOfAStretchedMemoAndThePageSize) {
    TempDir dir;
    Inconsistencies r;
    const QString memo = description300();
    ASSERT_EQ(memo.size(), 300);
    r.rows.addRow({"1", memo});
    r.rows.addRow({"2", "Lançamento sem contrapartida"});
    const std::string file = dir.file("inconsistencias.pdf");
    PdfExport::write(ReportLayout::run(r.report), QString::fromStdString(file));
    ASSERT_TRUE(std::filesystem::exists(file));

    const QString text = pdfText(file);
    // Without pdftotext no text can be read back, so the checks are skipped rather than failed.
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString flat = simplified(text);
    // The whole 300-character memo must appear in order, which shows that stretching and wrapping
    // lost nothing.
    EXPECT_TRUE(flat.contains(memo)) << "all 300 characters, in order: " << flat.toStdString();
    for (const char* s : {"Relação Inconsistências Contabilização", "Descrição",
                          "Lançamento sem contrapartida", "Pag.: 1"})
        EXPECT_TRUE(flat.contains(QString::fromUtf8(s))) << s;

    const QString info = poppler("pdfinfo", {QString::fromStdString(file)});
    // A4 portrait is 595 by 841 or 842 points depending on rounding. The pattern allows both, plus
    // any decimals.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595\\S* x 84[12]\\S* pts")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Relação Inconsistências")))
        << info.toStdString();
}

// 150 rows of 3.704 mm in landscape need at least three pages, which the page range below relies
// on.
TEST(RenderTest, LandscapePdfAndPrinterPageRange) {
    TempDir dir;
    Inconsistencies r;
    r.report.page.orientation = Orientation::Landscape;
    for (int i = 1; i <= 150; ++i)
        r.rows.addRow({QString::number(i), QStringLiteral("Linha %1").arg(i)});
    const Document doc = ReportLayout::run(r.report);
    ASSERT_GE(doc.pageCount(), 3);

    const std::string pdf = dir.file("paisagem.pdf");
    PdfExport::write(doc, QString::fromStdString(pdf));
    const QString info = poppler("pdfinfo", {QString::fromStdString(pdf)});
    if (info.isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    // Landscape swaps the sides, so the width now takes the 841 or 842 point value.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+84[12]\\S* x 595\\S* pts")))
        << info.toStdString();
    // The "\n" right after the number makes the page count match exactly, so for example 3 does
    // not match 30.
    EXPECT_TRUE(
        info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(doc.pageCount()))));

    // A printer printing only page 2 (a PDF printer stands in for a real one).
    QPrinter printer(QPrinter::HighResolution);
    // PDF output stands in for paper, so the printed page can be read back with pdftotext.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string printed = dir.file("impresso.pdf");
    printer.setOutputFileName(QString::fromStdString(printed));
    // Only page 2 is requested. The output must carry "Pag.: 2" and neither of its neighbours.
    printer.setFromTo(2, 2);
    PrinterOutput::print(doc, printer);
    // PrinterOutput names the print job after the report title and takes the orientation from the
    // document.
    EXPECT_EQ(printer.docName(), r.report.title);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    const QString text = simplified(pdfText(printed));
    EXPECT_TRUE(text.contains("Pag.: 2")) << text.toStdString();
    EXPECT_FALSE(text.contains("Pag.: 1"));
    EXPECT_FALSE(text.contains("Pag.: 3"));
}

TEST(RenderTest, PreviewIsMaximisedFitsThePageAndShowsEveryPage) {
    Inconsistencies r;
    for (int i = 1; i <= 150; ++i)
        r.rows.addRow({QString::number(i), QStringLiteral("Linha %1").arg(i)});
    const Document doc = ReportLayout::run(r.report);

    // The dialog is built from an already laid-out document. Its title, maximised state and
    // printer job name come from the report.
    auto dialog = ReportPreview::create(doc);
    EXPECT_EQ(dialog->windowTitle(), "Relação Inconsistências Contabilização");
    EXPECT_TRUE(dialog->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(dialog->printer()->docName(), r.report.title);
    dialog->show();
    auto* view = dialog->findChild<QPrintPreviewWidget*>();
    ASSERT_TRUE(view);
    // Rendering is forced so the widget's page count reflects the document before it is compared.
    view->updatePreview();
    EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::FitInView);
    EXPECT_EQ(view->pageCount(), doc.pageCount());
    // This report keeps its default orientation, so the preview shows portrait pages.
    EXPECT_EQ(view->orientation(), QPageLayout::Portrait);
    dialog->close();
}

} // namespace
