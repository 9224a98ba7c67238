#pragma once
// Printing in the windowed program: the Print dialog picks a CUPS printer or "Print to File
// (PDF)", and the status dialog shows the running job.
#include "platform/PrinterDevice.h"
#include "printing/PrintStatus.h"

#include <memory>

class QPrinter;

namespace lfb {

class TPrintStatusDialog;

// A printer on a QPrinter the Print dialog (or the caller) set up.
std::unique_ptr<PrinterDevice> MakeQPrinterDevice(std::unique_ptr<QPrinter> printer);

// The Print dialog, run through ui().runDialog: no page range, no selection, print to PDF
// offered; copies are left to the printer.
class QtPrinterProvider final : public PrinterProvider {
public:
    std::unique_ptr<PrinterDevice> choosePrinter(QWidget* owner,
                                                 const std::string& documentName) override;
};

// Status dialogs for the jobs; the dialog is a child of the owner's window, so that it
// answers even when that window is a modal dialog.
class QtPrintStatusFactory final : public PrintStatusFactory {
public:
    std::unique_ptr<PrintStatusView> create(QWidget* owner) override;
};

// The status dialog of the running job, or nullptr (for tests and for the frame).
TPrintStatusDialog* RunningPrintStatusDialog();

// Installs both for its lifetime.
class QtPrinting {
public:
    QtPrinting();
    ~QtPrinting();
    QtPrinting(const QtPrinting&) = delete;
    QtPrinting& operator=(const QtPrinting&) = delete;

private:
    QtPrinterProvider provider_;
    QtPrintStatusFactory status_;
    PrinterProvider* previousProvider_;
    PrintStatusFactory* previousStatus_;
};

} // namespace lfb
