#include "PrintFixture.h"

namespace lfb::test {
namespace {

class RecordingStatusView final : public PrintStatusView {
public:
    explicit RecordingStatusView(StatusLog& log) : log_(log) { ++log_.opened; }
    ~RecordingStatusView() override { ++log_.closed; }
    void setPageLine(const std::string& text) override { log_.pageLines.push_back(text); }
    void setPrinterLine(const std::string& text) override { log_.printerLines.push_back(text); }
    void pumpEvents() override {
        ++log_.pumps;
        if (log_.onPump)
            log_.onPump(log_.pumps);
    }

private:
    StatusLog& log_;
};

} // namespace

std::unique_ptr<PrintStatusView> RecordingStatusFactory::create(QWidget*) {
    return std::make_unique<RecordingStatusView>(log_);
}

std::vector<std::string> PrintFixture::bodyTexts(int page) const {
    std::vector<std::string> out;
    for (const DrawCall& d : printers.log.onPage(page))
        if (d.y < kLastLine + kLine) // the rule above the footer and the footer are lower
            out.push_back(d.text);
    return out;
}

} // namespace lfb::test
