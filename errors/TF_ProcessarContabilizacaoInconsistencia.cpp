/*
 * Lists and prints the accounting inconsistencies the server stores for a refused operation. The
 * constructor sets the query on norva_fis.inconsistencia_contabilizacao, binds the grid to it
 * through DS_Inconsistencia and builds a report that reads the same query through Q_Relatorio.
 * FormCreate computes the company and period captions once, and RelatorioBeforePrint copies them
 * into the header through the report's beforePrint hook. ProcessarInconsistencias runs the whole
 * flow: a server block stores the rows, the form is shown modally when any exist, and encerraFluxo
 * releases it and clears the stored rows whether or not an exception passed.
 */
#include "errors/TF_ProcessarContabilizacaoInconsistencia.h"

#include "core/DatabaseUtils.h"
#include "db/FormatSettings.h"
#include "report/PdfExport.h"
#include "report/PrinterOutput.h"
#include "ui/DBGrid.h"
#include "ui/Guard.h"
#include "ui/ModuleApplication.h"
#include "ui/SpeedButton.h"

#include <QHeaderView>
#include <QVBoxLayout>

namespace norva::errors {

// Set by ProcessarInconsistencias and cleared both by encerraFluxo and by the destructor of the
// form it names, so it does not outlive that form.
TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

using report::Align;
using report::Element;
using report::fromMm;
using report::fromPoints;

// Also sets the page number's width: 202.142 − 194.998 = 7.144 mm, so the right-aligned number
// ends where the rules end.
constexpr double kFullWidth = 202.142; // mm: the rules run across the whole band

QFont arial(double points, bool bold = false, bool italic = false) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

report::Rect mm(double left, double top, double width, double height) {
    return {fromMm(left), fromMm(top), fromMm(width), fromMm(height)};
}

Element withFont(Element e, const QFont& font) {
    e.font = font;
    return e;
}

// Runs one statement, here a PL/SQL block, on the Data_Base connection through a fresh query.
void execBlock(const std::string& line) {
    db::Query query("Data_Base");
    query.sql().add(line);
    query.execSql();
}

// Releases the list and clears the stored inconsistencies; the last step of every flow.
void encerraFluxo() {
    // The global is emptied before deleteLater, so the form's destructor finds it already cleared
    // and a new flow never sees a form still waiting for Qt's event loop to delete it.
    if (TF_ProcessarContabilizacaoInconsistencia* form = F_ProcessarContabilizacaoInconsistencia) {
        F_ProcessarContabilizacaoInconsistencia = nullptr;
        form->deleteLater();
    }
    // Runs even when no form was made. When called from the catch in ProcessarInconsistencias, a
    // failure here replaces the exception that was about to be rethrown.
    execBlock(std::string("BEGIN") +
              "  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;" +
              "  DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;");
}

} // namespace

// The member initialisers add the separator and then the print button to the inherited toolbar,
// and parent the grid to the form.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent),
      ToolButton1(Panel_ToolBar->addSeparator(QStringLiteral("ToolButton1"), 8, true)),
      B_Imprime(Panel_ToolBar->addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                         QStringLiteral("Imprimir o relatório"),
                                         ui::SpeedButton::Glyph::Print)),
      cxGrid1(new ui::DBGrid(this)) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setClientSize(ClientWidth, ClientHeight);

    // The grid shows DESCRICAO, the description cut to 250 characters, while the report prints
    // DESCRICAO_ERRO from i.*, the full text.
    Q_Inconsistencia.sql().assign({"select i.*,",
                                   "       substr(i.descricao_erro, 1, 250) descricao",
                                   "  from norva_fis.inconsistencia_contabilizacao i",
                                   "order by i.data,", "         i.especie", " "});
    buildGrid();
    buildReport();
    ui::connectGuarded(B_Imprime, &QAbstractButton::clicked, this,
                       &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);
    // Opened so the grid has rows as soon as the form exists; ProcessarInconsistencias reopens it
    // anyway.
    Q_Inconsistencia.open();
}

// Clears the global only when it names this form, so destroying another instance leaves the
// running flow's pointer alone.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    if (F_ProcessarContabilizacaoInconsistencia == this)
        F_ProcessarContabilizacaoInconsistencia = nullptr;
    // The grid listens to the data source, which goes before the form's child widgets.
    delete cxGrid1;
    cxGrid1 = nullptr;
}

void TF_ProcessarContabilizacaoInconsistencia::buildGrid() {
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataSource(&DS_Inconsistencia);
    struct Col {
        const char* field;
        const char* title;
        int width;
    };
    // The widths add up to 691 of the 885 client pixels; the description comes last and stretches
    // over the rest.
    const Col columns[] = {{"CODIGO_EMPRESA", "Empresa", 76},
                           {"DATA", "Data", 74},
                           {"CHAVE", "Chave", 69},
                           {"ESPECIE", "Espécie", 126},
                           {"DOCUMENTO", "Documento", 146},
                           {"DESCRICAO", "Descrição", 200}};
    for (const Col& c : columns) {
        ui::DataSetModel::Column column;
        column.fieldName = QString::fromUtf8(c.field);
        column.title = QString::fromUtf8(c.title);
        column.width = c.width;
        // Only the company column has a footer summary: a row count written with the Total:,0
        // format.
        if (column.fieldName == QLatin1String("CODIGO_EMPRESA")) {
            column.summary = ui::DataSetModel::Summary::Count;
            column.summaryFormat = QStringLiteral("Total:,0");
        }
        cxGrid1->addColumn(column);
    }
    cxGrid1->setTitlesCentred(true);
    cxGrid1->setReadOnly(true);
    cxGrid1->setFooterVisible(true);
    // The description takes whatever width the other columns leave.
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1);
}

void TF_ProcessarContabilizacaoInconsistencia::buildReport() {
    Relatorio.title = QStringLiteral("Relação Inconsistências Contabilização");
    Relatorio.page.orientation = report::Orientation::Portrait;
    Relatorio.page.margins = {fromMm(6.35), fromMm(6.35), fromMm(6.35), fromMm(19.05)};
    Relatorio.font = arial(8);
    Relatorio.setDataSource(&Q_Relatorio);
    Relatorio.beforePrint = [this](report::Report&) { RelatorioBeforePrint(); };

    const QFont italic9 = arial(9, false, true);
    const QFont plain9 = arial(9);
    const report::Unit rule = fromPoints(0.75);

    report::Band& header = Relatorio.pageHeader();
    header.name = "ppHeaderBand1";
    // Within the 38.1 mm header, the title sits above the rule at 18.256 mm. The captions run from
    // 33.338 to 36.778 mm, between the rules at 32.808 and 37.306 mm.
    header.height = fromMm(38.1);
    header.add(withFont(Element::label("ppLabel1", Relatorio.title,
                                       mm(99.748, 11.377, 97.102, 5.821), Align::Right),
                        arial(14, true)));
    header.add(Element::hLine("ppLine1", 0, fromMm(18.256), fromMm(kFullWidth), rule));
    header.add(withFont(
        Element::label("ppLabel2", QStringLiteral("Empresa:"), mm(0.794, 20.638, 14.3, 3.969)),
        italic9));
    header.add(
        withFont(Element::label("pplbEmpresa", {}, mm(15.61, 20.638, 113.242, 3.969)), italic9));
    header.add(
        withFont(Element::label("ppLabel3", QStringLiteral("Período:"), mm(2.117, 25.4, 13, 3.969)),
                 italic9));
    header.add(
        withFont(Element::label("pplbPeriodo", {}, mm(15.61, 25.4, 67.733, 3.969)), italic9));
    header.add(Element::hLine("ppLine2", 0, fromMm(32.808), fromMm(kFullWidth), rule));
    header.add(Element::hLine("ppLine3", 0, fromMm(37.306), fromMm(kFullWidth), rule));
    struct Caption {
        const char* name;
        const char* text;
        double left, width;
    };
    const Caption captions[] = {
        {"ppLabel4", "Empresa", 0.794, 12},        {"ppLabel5", "Data", 13.229, 16.933},
        {"ppLabel6", "Chave", 40.217, 8.202},      {"ppLabel7", "Espécie", 49.477, 35.719},
        {"ppLabel8", "Documento", 86.519, 20.638}, {"ppLabel9", "Descrição", 107.95, 85.461}};
    for (const Caption& c : captions)
        header.add(
            Element::label(c.name, QString::fromUtf8(c.text), mm(c.left, 33.338, c.width, 3.44)));

    report::Band& detail = Relatorio.detail();
    detail.name = "ppDetailBand1";
    detail.height = fromMm(3.704);
    struct Data {
        const char* field;
        double left, width;
        Align align;
    };
    // Chave is right-aligned and ends at 30.956 + 17.463 = 48.419 mm, the same right edge as its
    // caption (40.217 + 8.202).
    const Data fields[] = {{"CODIGO_EMPRESA", 0.529, 11.113, Align::Right},
                           {"DATA", 13.229, 16.933, Align::Left},
                           {"CHAVE", 30.956, 17.463, Align::Right},
                           {"ESPECIE", 49.213, 35.983, Align::Left},
                           {"DOCUMENTO", 86.519, 20.638, Align::Left},
                           {"DESCRICAO_ERRO", 107.95, 85.461, Align::Left}};
    for (const Data& f : fields) {
        Element e = Element::dataText(f.field, f.field, mm(f.left, 0, f.width, 3.704), f.align);
        // Only the full error text wraps and stretches, so a long description can take several
        // lines while the other fields keep the band's 3.704 mm height.
        if (std::string_view(f.field) == "DESCRICAO_ERRO")
            e.wordWrap = e.stretch = true;
        detail.add(e);
    }

    report::Band& footer = Relatorio.pageFooter();
    footer.name = "ppFooterBand1";
    footer.height = fromMm(5.027);
    footer.add(Element::hLine("ppLine4", 0, 0, fromMm(kFullWidth), rule));
    footer.add(withFont(
        Element::label("ppLabel10", QStringLiteral("NORVA Visitas"), mm(0.794, 0.794, 60, 3.969)),
        plain9));
    footer.add(withFont(
        Element::label("ppLabel11", QStringLiteral("Emissão:"), mm(138.377, 0.794, 15, 3.969)),
        plain9));
    footer.add(withFont(Element::sysData("ppSystemVariable1", report::SystemDataKind::Date,
                                         mm(153.723, 0.794, 22, 3.969)),
                        plain9));
    footer.add(
        withFont(Element::label("ppLabel12", QStringLiteral("Pag.:"), mm(178.859, 0.794, 9, 3.969)),
                 plain9));
    footer.add(
        withFont(Element::sysData("ppSystemVariable2", report::SystemDataKind::PageNumber,
                                  mm(194.998, 0.794, kFullWidth - 194.998, 3.969), Align::Right),
                 plain9));
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    TF_Single_Form5::FormCreate();
    sEmpresaContabil = QString::fromStdString(core::NomeEmpresa(core::EmpresaAtual()));
    const auto& format = db::FormatSettings::current();
    // Both ends of the period are the server's current date-time in the short date format, so the
    // caption is one date, then " a ", then the same date.
    const QString from = QString::fromStdString(
        format.formatDateTime(format.shortDateFormat, core::DataHoraServidor()));
    const QString to = QString::fromStdString(
        format.formatDateTime(format.shortDateFormat, core::DataHoraServidor()));
    sPeriodoContabil = from + QStringLiteral(" a ") + to;
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow() {
    TF_Single_Form5::FormShow();
}

// Each print lays the report out again from the query's current rows; the form parents the printer
// dialog.
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    report::PrinterOutput::printWithDialog(layoutRelatorio(), this);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    // The labels are looked up by the names they got in buildReport; renaming either there breaks
    // this lookup.
    Relatorio.find("pplbEmpresa")->text = sEmpresaContabil;
    Relatorio.find("pplbPeriodo")->text = sPeriodoContabil;
}

report::Document
TF_ProcessarContabilizacaoInconsistencia::layoutRelatorio(const report::LayoutOptions& options) {
    return report::ReportLayout::run(Relatorio, options);
}

void TF_ProcessarContabilizacaoInconsistencia::imprimeRelatorio(QPrinter& printer) {
    report::PrinterOutput::print(layoutRelatorio(), printer);
}

void TF_ProcessarContabilizacaoInconsistencia::salvaRelatorioPdf(const QString& fileName) {
    report::PdfExport::write(layoutRelatorio(), fileName);
}

void TF_ProcessarContabilizacaoInconsistencia::ProcessarInconsistencias(const FormFactory& create) {
    // This call sits outside the try, so a failure to store the rows leaves before any form
    // exists, and encerraFluxo does not run.
    execBlock(std::string("BEGIN") +
              "  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" + "END;");
    try {
        ui::ModuleApplication* app = ui::ModuleApplication::instance();
        // ensureHandle runs before handleWidget so the owner window exists; without an application
        // object the form has no owner.
        if (app)
            app->ensureHandle();
        QWidget* owner = app ? app->handleWidget() : nullptr;
        // Stored in the global at once, so encerraFluxo can release the form whichever later step
        // fails.
        F_ProcessarContabilizacaoInconsistencia =
            create ? create(owner) : createForm<TF_ProcessarContabilizacaoInconsistencia>(owner);
        db::Query& query = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
        // Closed and reopened so the rows read are the ones the block above stored, however the
        // form was made.
        query.close();
        query.open();
        // With no rows nothing is shown, but the flow still ends through encerraFluxo below.
        if (!query.isEmpty())
            F_ProcessarContabilizacaoInconsistencia->exec();
    } catch (...) {
        encerraFluxo();
        throw;
    }
    encerraFluxo();
}

} // namespace norva::errors
