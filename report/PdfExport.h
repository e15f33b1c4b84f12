#pragma once

#include "report/Document.h"

#include <QString>

namespace norva::report {

// Saves laid-out pages as a PDF file, titled with the report's title.
class PdfExport {
public:
    // Throws std::runtime_error when the file cannot be written.
    static void write(const Document& doc, const QString& fileName);
};

} // namespace norva::report
