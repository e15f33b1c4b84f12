#pragma once

#include "db/DataSource.h"
#include "db/Query.h"
#include "framework/TF_Single_Form5.h"
#include "report/QueryDataSource.h"
#include "report/Report.h"
#include "report/ReportLayout.h"

#include <QString>

#include <functional>

class QPrinter;

namespace norva::ui {
class DBGrid;
class SpeedButton;
} // namespace norva::ui

namespace norva::errors {

class TF_ProcessarContabilizacaoInconsistencia;

// The list of one inconsistency flow, while it runs; empty otherwise.
extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

// The accounting inconsistencies the server stored for a refused operation: a grid of them
// (the description cut to 250 characters) with a row count in the footer, and a printable
// report that carries each description whole.
class TF_ProcessarContabilizacaoInconsistencia : public framework::TF_Single_Form5 {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 885;
    static constexpr int ClientHeight = 560;

    // Opens Q_Inconsistencia as soon as the form is built.
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    // Declared before the grid and the report that read them.
    db::Query Q_Inconsistencia{"Data_Base"};
    db::DataSource DS_Inconsistencia{&Q_Inconsistencia};
    report::QueryDataSource Q_Relatorio{Q_Inconsistencia};
    report::Report Relatorio;

    QWidget* ToolButton1;
    ui::SpeedButton* B_Imprime;
    ui::DBGrid* cxGrid1; // with its table view: one widget here

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Runs the inherited creation, then fills the company and period captions.
    void FormCreate() override;
    void FormShow() override;
    // Prints the report, asking for the printer first.
    virtual void B_ImprimeClick();
    // Copies the captions into the report's header.
    virtual void RelatorioBeforePrint();

    // The report laid out into pages (its rows are the query's, read in place).
    report::Document layoutRelatorio(const report::LayoutOptions& options = {});
    // Prints the report on a printer that is already chosen.
    void imprimeRelatorio(QPrinter& printer);
    // Saves the report as a PDF file.
    void salvaRelatorioPdf(const QString& fileName);

    // The flow an error marked "CTB_ONLINE" runs: the server stores its inconsistencies, the
    // list shows them modally (only when there are any), and whatever happens in between,
    // the list is released and the stored inconsistencies are cleared. A failure storing
    // them ends the flow at once; every failure leaves to the caller. The list is made by
    // `create` (owner: the application object's window) or, without one, by createForm.
    using FormFactory = std::function<TF_ProcessarContabilizacaoInconsistencia*(QWidget* owner)>;
    static void ProcessarInconsistencias(const FormFactory& create = {});

private:
    void buildGrid();
    void buildReport();
};

} // namespace norva::errors
