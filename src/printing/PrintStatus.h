#pragma once
// State shared by the running print job, its status display and its abort procedure. Only
// one job runs at a time, so this is process-wide.
#include <memory>
#include <string>

class QWidget;

namespace lfb {

// Set by the status display's Cancel; cleared when a job is made and when it starts.
extern bool PrintAborted;

// What the user sees of a running job: which page prints, on which printer, and Cancel.
class PrintStatusView {
public:
    virtual ~PrintStatusView() = default;
    virtual void setPageLine(const std::string& text) = 0;
    virtual void setPrinterLine(const std::string& text) = 0;
    // Handles the events waiting for the application (so Cancel can be pressed) and returns
    // as soon as none is left.
    virtual void pumpEvents() = 0;
};

class PrintStatusFactory {
public:
    virtual ~PrintStatusFactory() = default;
    // A shown status display for a job printed on behalf of `owner`; nullptr on failure.
    virtual std::unique_ptr<PrintStatusView> create(QWidget* owner) = 0;
};

// Until a factory is installed, jobs run with a status display that shows nothing.
PrintStatusFactory* installPrintStatusFactory(PrintStatusFactory* factory);

// The one status display of the running job.
bool OpenPrintStatus(QWidget* owner);
void ClosePrintStatus();
PrintStatusView* CurrentPrintStatus();

// The title of printing's information boxes (cancelled, waiting in the queue).
inline constexpr const char* kPrintBoxTitle = "LeafBooks";
// What Cancel does: ends the job at its next chance and tells the user so, once.
void CancelPrinting(QWidget* statusWindow);

} // namespace lfb
