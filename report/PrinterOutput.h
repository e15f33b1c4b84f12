#pragma once

#include "report/Document.h"

class QPrinter;
class QWidget;

namespace norva::report {

// Sends laid-out pages to a printer.
class PrinterOutput {
public:
    // Sets the printer's paper, orientation and job name from the document and prints the
    // printer's page range (all pages when it has none).
    static void print(const Document& doc, QPrinter& printer);
    // Asks for the printer and the pages first; false when the user cancels.
    static bool printWithDialog(const Document& doc, QWidget* parent = nullptr);
    // Prepares a printer for the document without printing.
    static void setUp(const Document& doc, QPrinter& printer);
};

} // namespace norva::report
