// The accounting inconsistency flow: what the list shows, that it is released and the stored
// rows cleared on every path, and the printable report.

#include "ErrorsFixture.h"

#include "db/DatabaseError.h"
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"
#include "ui/DBGrid.h"
#include "ui/Guard.h"
#include "ui/ModuleApplication.h"
#include "ui/SpeedButton.h"

#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace norva;
using errors::F_ProcessarContabilizacaoInconsistencia;
using errors::TF_ProcessarContabilizacaoInconsistencia;
using errors_test::ErrorsTest;
using errors_test::ModalDriver;

namespace {

using Form = TF_ProcessarContabilizacaoInconsistencia;

// Every test below raises this refusal text through the guard. The shown cases tie the outcome to
// the stored rows: with staged rows the list opens once, and with none nothing is shown.
const std::string kCtbError =
    "ORA-20001: CTB_ONLINE: a contabilização on-line encontrou inconsistências";

// The throw happens inside ui::guarded, and each test carries on after the call, so the guard must
// handle this error rather than let it reach the test body.
void raise(const std::string& message) {
    ui::guarded([&] { throw db::DatabaseError(message); });
}

// Deferred deletes run when control returns to the event loop.
void returnToEventLoop() {
    // Only DeferredDelete events are delivered here, so a form released with deleteLater is
    // destroyed at this point; the QPointer checks that follow depend on it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns an empty string when the converter is not on the PATH, and the report tests treat an
// empty result as the cue to skip rather than fail.
QString pdfText(const QString& file) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (program.isEmpty())
        return {};
    QProcess process;
    // The trailing "-" sends the text to standard output, which is read once the process has ended
    // or the 30-second wait has run out.
    process.start(program,
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Holds what the list showed while its modal loop was running, so the assertions can run after
// raise returns. form is a QPointer so the test can watch the form being destroyed without holding
// a dangling pointer.
struct GridSeen {
    QPointer<Form> form;
    QString title;
    std::vector<QStringList> rows;
    QStringList captions;
    // One width per grid column, the last one included; the first test compares all of them but
    // the last.
    std::vector<int> widths;
    QString footer;
};

// Reads the list's grid and closes it with its close button.
ModalDriver::Act readGridAndClose(GridSeen& seen) {
    // seen is captured by reference, so it must outlive the act; in the tests both are locals of
    // the same test body.
    return [&seen](QWidget* modal) {
        auto* form = qobject_cast<Form*>(modal);
        // Any other modal window is rejected so its loop ends and the test cannot hang on it.
        if (!form) {
            ADD_FAILURE() << "not the list: " << modal->objectName().toStdString();
            static_cast<QDialog*>(modal)->reject();
            return;
        }
        seen.form = form;
        seen.title = form->windowTitle();
        ui::DBGrid* grid = form->cxGrid1;
        const ui::DataSetModel* model = grid->dataSetModel();
        for (int c = 0; c < grid->columnCount(); ++c) {
            seen.captions << grid->column(c).title;
            seen.widths.push_back(grid->columnWidth(c));
        }
        // Rows are read in the model's order, which is the order the list shows, as formatted cell
        // text (dates as 05/03/2025).
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < grid->columnCount(); ++c)
                row << model->cellText(r, c);
            seen.rows.push_back(row);
        }
        seen.footer = grid->footerText(0);
        // The close button is clicked rather than reject called, so the release the test checks
        // afterwards is the one the button's own path performs.
        QTest::mouseClick(form->B_Sair, Qt::LeftButton);
    };
}

TEST_F(ErrorsTest, TheListShowsTheStoredRowsByDateThenKindAndTheTableIsEmptiedAfterwards) {
    // Staged in the wrong order on both keys.
    stage("2", "2025-03-06", "11", "CT", "A-1", "Histórico vazio");
    stage("1", "2025-03-05", "10", "NF", "123", "Conta contábil não informada");
    stage("1", "2025-03-05", "12", "LC", "77", "Centro de custo inativo");
    GridSeen seen;
    ModalDriver driver({readGridAndClose(seen)});
    raise(kCtbError);
    ASSERT_EQ(driver.seen(), 1);
    EXPECT_EQ(seen.title, "Inconsistências Contábeis");
    ASSERT_EQ(seen.rows.size(), 3u);
    // Sorted by date, then kind: both 05/03 rows come first, with LC before NF even though its key
    // 12 is higher than 10, and the 06/03 CT row staged first comes last.
    EXPECT_EQ(seen.rows[0],
              QStringList({"1", "05/03/2025", "12", "LC", "77", "Centro de custo inativo"}));
    EXPECT_EQ(seen.rows[1][3], "NF");
    EXPECT_EQ(seen.rows[2][3], "CT");
    EXPECT_EQ(seen.footer, "Total:3");
    EXPECT_EQ(seen.captions,
              QStringList({"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    // The last column is left out of the width comparison.
    EXPECT_EQ(std::vector<int>(seen.widths.begin(), seen.widths.end() - 1),
              (std::vector<int>{76, 74, 69, 126, 146}));

    // The table is already empty when the modal loop has ended, before any deferred delete runs.
    EXPECT_EQ(storedInconsistencies(), 0);
    // Release and destruction are checked as separate steps: the object still exists, but the
    // global pointer no longer refers to it.
    ASSERT_FALSE(seen.form.isNull()) << "released, not yet destroyed";
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    returnToEventLoop();
    EXPECT_TRUE(seen.form.isNull());
    EXPECT_TRUE(ui::MessageService::asked().empty());

    // The session's staged rows went with the first flow: a second refusal lists nothing.
    ModalDriver none({});
    // A driver with no acts reports a failure for any modal window it sees, so a second list
    // opening would fail the test.
    raise(kCtbError);
    EXPECT_EQ(none.seen(), 0);
}

TEST_F(ErrorsTest, WithNoStoredRowsTheFlowShowsNothing) {
    ModalDriver driver({});
    raise(kCtbError);
    EXPECT_EQ(driver.seen(), 0);
    EXPECT_TRUE(ui::MessageService::asked().empty());
    returnToEventLoop();
    // Once deferred deletes have run, no list form is left among the handle widget's children.
    EXPECT_TRUE(ui::ModuleApplication::instance()->handleWidget()->findChildren<Form*>().isEmpty());
}

TEST_F(ErrorsTest, AFailureInsideTheFlowStillReleasesTheListAndClearsTheTable) {
    stage("1", "2025-03-05", "10", "NF", "123", "Conta contábil não informada");
    QPointer<Form> made;
    // The list's re-read of the stored rows fails.
    auto failingReopen = [&](QWidget* owner) {
        made = Form::createForm<Form>(owner);
        made->Q_Inconsistencia.afterOpen = [](db::Query&) {
            throw db::DatabaseError("ORA-03113: end-of-file on communication channel");
        };
        return made.data();
    };
    ModalDriver driver({});
    // The flow is called directly, not through raise, so the database error reaches EXPECT_THROW
    // instead of the guard.
    EXPECT_THROW(Form::ProcessarInconsistencias(failingReopen), db::DatabaseError);
    EXPECT_EQ(driver.seen(), 0);
    // Even on the failing path the table is emptied, the global pointer is cleared and the form
    // goes on the next deferred-delete pass.
    EXPECT_EQ(storedInconsistencies(), 0);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    returnToEventLoop();
    EXPECT_TRUE(made.isNull());
}

TEST_F(ErrorsTest, TheGridCutsALongDescriptionAt250AndTheReportPrintsItWhole) {
    QString description;
    // Each piece is "lanc", a three-digit zero-padded index and a space, 8 characters in all. 37
    // pieces make 296, which is short of 300, and 38 make 304; cutting to 299 and adding a full
    // stop gives exactly 300.
    for (int i = 0; description.size() < 300; ++i)
        description += QStringLiteral("lanc%1 ").arg(i, 3, 10, QLatin1Char('0'));
    description = description.left(299) + QLatin1Char('.');
    ASSERT_EQ(description.size(), 300);
    stage("0", "2025-03-05", "10", "NF", "123", description.toStdString());
    stage("1", "2025-03-05", "11", "CT", "124", "Conta contábil não informada");

    const QString pdf = QString::fromStdString(temp.file("inconsistencias.pdf"));
    GridSeen seen;
    QString grid;
    ModalDriver driver({[&](QWidget* modal) {
        auto* form = qobject_cast<Form*>(modal);
        ASSERT_TRUE(form);
        // Both rows share a date and CT sorts before NF, so the long description is in row 1,
        // column 5.
        grid = form->cxGrid1->dataSetModel()->cellText(1, 5);
        form->salvaRelatorioPdf(pdf);
        // Kept in the build folder for a look at the page.
        form->salvaRelatorioPdf(QStringLiteral(NORVA_BINARY_DIR "/inconsistencias.pdf"));
        // reject ends the list's modal loop, so raise can return.
        form->reject();
    }});
    raise(kCtbError);
    ASSERT_EQ(driver.seen(), 1);
    EXPECT_EQ(grid, description.left(250));

    // simplified folds the PDF's line breaks into single spaces, which lets the 300-character
    // description be matched whole.
    const QString text = pdfText(pdf).simplified();
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains(description)) << text.toStdString();
    EXPECT_TRUE(text.contains("Relação Inconsistências Contabilização"));
    EXPECT_TRUE(text.contains("Conta contábil não informada"));
    EXPECT_TRUE(text.contains("Empresa: <Todas>")) << "the current company is 0";
    // The backreference requires the period to start and end on the same day.
    EXPECT_TRUE(text.contains(QRegularExpression(R"(Período: (\d\d/\d\d/\d{4}) a \1)")));
    EXPECT_TRUE(text.contains("Pag.: 1"));
}

} // namespace

namespace {

TEST_F(ErrorsTest, ThePrintButtonAsksForThePrinterAndEveryPrintCarriesTheCaptions) {
    stage("1", "2025-03-05", "10", "NF", "123", "Conta contábil não informada");
    sql("INSERT INTO NORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'Frigorífico "
        "Sul')");
    // Company 7 is made current, so the report header names it instead of all companies.
    sql("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(7); END;");
    QString printDialog;
    QStringList printed;
    ModalDriver driver({[&](QWidget* modal) {
                            auto* form = qobject_cast<Form*>(modal);
                            ASSERT_TRUE(form);
                            // The click opens the print dialog modally inside this act. The driver
                            // polls from its own timer, sees that dialog as the second modal
                            // window and rejects it with the second act, and only then does the
                            // click return.
                            QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
                            // Two prints from the same form go to separate files, and their text
                            // must match, so the first print must leave nothing behind that
                            // changes the second.
                            for (int i = 0; i < 2; ++i) {
                                QPrinter printer(QPrinter::HighResolution);
                                printer.setOutputFormat(QPrinter::PdfFormat);
                                const QString file = QString::fromStdString(
                                    temp.file("impresso" + std::to_string(i) + ".pdf"));
                                printer.setOutputFileName(file);
                                form->imprimeRelatorio(printer);
                                printed << pdfText(file).simplified();
                            }
                            form->reject();
                        },
                        [&](QWidget* modal) {
                            printDialog = QString::fromUtf8(modal->metaObject()->className());
                            static_cast<QDialog*>(modal)->reject();
                        }});
    raise(kCtbError);
    ASSERT_EQ(driver.seen(), 2);
    EXPECT_EQ(printDialog, "QPrintDialog") << "the button asks for the printer first";
    ASSERT_EQ(printed.size(), 2);
    if (printed[0].isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // Only a-z are upper-cased in company names.
    EXPECT_TRUE(printed[0].contains("Empresa: FRIGORíFICO SUL")) << printed[0].toStdString();
    EXPECT_EQ(printed[0], printed[1]);
}

} // namespace
