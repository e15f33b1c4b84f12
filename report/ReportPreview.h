#pragma once

#include "report/Document.h"

#include <memory>

class QPrintPreviewDialog;
class QWidget;

namespace norva::report {

// The print preview of laid-out pages: Qt's preview dialog, maximised, zoomed to show a
// whole page, titled with the report's title; printing from it prints the same pages.
class ReportPreview {
public:
    static std::unique_ptr<QPrintPreviewDialog> create(const Document& doc,
                                                       QWidget* parent = nullptr);
    // Shows the preview modally and returns when it is closed.
    static void exec(const Document& doc, QWidget* parent = nullptr);
};

} // namespace norva::report
