#pragma once

#include "report/Band.h"
#include "report/PageSetup.h"

#include <QFont>
#include <QString>

#include <functional>
#include <string_view>

namespace norva::report {

class ReportDataSource;

// The design of a banded report: page, font, options, the four bands and the row source.
// ReportLayout turns it into pages; the renderers print those.
class Report {
public:
    Report();

    QString title; // names the preview window, the print job and the PDF
    PageSetup page;
    QFont font; // for texts without a font of their own: Arial 10 point
    bool pageHeaderOnFirstPage = true;
    bool pageFooterOnLastPage = true;
    bool printIfEmpty = true; // with no rows: one page with headers and footer, or none

    Band& pageHeader() { return pageHeader_; }
    Band& columnHeader() { return columnHeader_; }
    Band& detail() { return detail_; }
    Band& pageFooter() { return pageFooter_; }
    const Band& pageHeader() const { return pageHeader_; }
    const Band& columnHeader() const { return columnHeader_; }
    const Band& detail() const { return detail_; }
    const Band& pageFooter() const { return pageFooter_; }

    // Not owned; none prints no detail rows.
    ReportDataSource* dataSource() const { return dataSource_; }
    void setDataSource(ReportDataSource* source) { dataSource_ = source; }

    // Runs once at the start of each layout, before any band.
    std::function<void(Report&)> beforePrint;

    // An element of any band by name.
    Element* find(std::string_view elementName);

private:
    Band pageHeader_{BandKind::PageHeader};
    Band columnHeader_{BandKind::ColumnHeader};
    Band detail_{BandKind::Detail};
    Band pageFooter_{BandKind::PageFooter};
    ReportDataSource* dataSource_ = nullptr;
};

} // namespace norva::report
