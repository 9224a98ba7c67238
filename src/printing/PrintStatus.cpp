#include "printing/PrintStatus.h"

#include "printing/PrintMessages.h"
#include "messages/Messages.h"

namespace lfb {

bool PrintAborted = false;

namespace {

class SilentStatusView final : public PrintStatusView {
public:
    void setPageLine(const std::string&) override {}
    void setPrinterLine(const std::string&) override {}
    void pumpEvents() override {}
};

class SilentStatusFactory final : public PrintStatusFactory {
public:
    std::unique_ptr<PrintStatusView> create(QWidget*) override {
        return std::make_unique<SilentStatusView>();
    }
};

SilentStatusFactory silentFactory;
PrintStatusFactory* factory = &silentFactory;
std::unique_ptr<PrintStatusView> status;

} // namespace

PrintStatusFactory* installPrintStatusFactory(PrintStatusFactory* f) {
    PrintStatusFactory* previous = factory == &silentFactory ? nullptr : factory;
    factory = f ? f : &silentFactory;
    return previous;
}

bool OpenPrintStatus(QWidget* owner) {
    status = factory->create(owner);
    return status != nullptr;
}

void ClosePrintStatus() {
    status.reset();
}

PrintStatusView* CurrentPrintStatus() {
    return status.get();
}

void CancelPrinting(QWidget* statusWindow) {
    if (PrintAborted)
        return; // already told
    PrintAborted = true;
    InfoBox(statusWindow, kPrintBoxTitle, "%s", LoadMessage(printmsg::Cancelled));
}

} // namespace lfb
