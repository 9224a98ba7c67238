#pragma once
// Printing in the windowed program: the Print dialog picks a CUPS printer or "Print to File
// (PDF)", and the status dialog shows the running job.
#include "platform/PrinterDevice.h"
#include "printing/PrintStatus.h"

#include <memory>


namespace lfb {

class TPrintStatusDialog;

// The Print dialog, run through ui().runDialog: no page range, no page set, no selection,
// print to PDF offered (suggested beside the notebook, named after the title); copies and
// the driver's options go to the spooler with the job.
class QtPrinterProvider final : public PrinterProvider {
public:
    std::unique_ptr<PrinterDevice> choosePrinter(QWidget* owner,
                                                 const PrintRequest& request) override;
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
