#include "RecordingPrinter.h"

#include <algorithm>

namespace lfb::test {

std::vector<DrawCall> PrinterLog::onPage(int page) const {
    std::vector<DrawCall> out;
    std::copy_if(draws.begin(), draws.end(), std::back_inserter(out),
                 [page](const DrawCall& d) { return d.page == page; });
    return out;
}

std::vector<std::string> PrinterLog::textsOnPage(int page) const {
    std::vector<std::string> out;
    for (const auto& d : onPage(page))
        out.push_back(d.text);
    return out;
}

int PrinterLog::pagesStarted() const {
    return static_cast<int>(std::count(events.begin(), events.end(), "startPage"));
}

bool PrinterLog::has(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
}

RecordingPrinter::RecordingPrinter(const FakePrinter& fake, PrinterLog& log)
    : fake_(fake), log_(log) {
    ++log_.devicesAlive;
}

RecordingPrinter::~RecordingPrinter() {
    --log_.devicesAlive;
    log_.events.push_back("release");
}

PrinterDevice::FontHandle RecordingPrinter::createFont(const FontSpec& spec) {
    fonts_.push_back(spec);
    log_.fontsCreated.push_back(spec);
    ++log_.liveFonts;
    return static_cast<FontHandle>(fonts_.size());
}

void RecordingPrinter::selectFont(FontHandle font) {
    selected_ = font;
}

void RecordingPrinter::deleteFont(FontHandle font) {
    if (font > 0 && font <= static_cast<FontHandle>(fonts_.size()) && fonts_[font - 1]) {
        fonts_[font - 1].reset();
        --log_.liveFonts;
    }
}

TextMetrics RecordingPrinter::textMetrics() const {
    return {fake_.cellHeight, fake_.externalLeading, fake_.averageCharWidth};
}

int RecordingPrinter::textExtent(std::string_view text) const {
    return static_cast<int>(text.size()) * fake_.averageCharWidth;
}

int RecordingPrinter::tabbedTextExtent(std::string_view text) const {
    return TabbedExtent(text, fake_.averageCharWidth,
                        [this](std::string_view run) { return textExtent(run); });
}

FontSpec RecordingPrinter::selectedSpec() const {
    if (selected_ > 0 && selected_ <= static_cast<FontHandle>(fonts_.size()) &&
        fonts_[selected_ - 1])
        return *fonts_[selected_ - 1];
    return {};
}

void RecordingPrinter::record(DrawCall::Kind kind, int x, int y, DeviceRect rect,
                              std::string_view text) {
    log_.draws.push_back({kind, page_, x, y, rect, std::string(text), selectedSpec()});
}

void RecordingPrinter::tabbedTextOut(int x, int y, std::string_view text, int tabOrigin) {
    // Recorded as drawn: one call per line, tabs kept; the line's origin must be its x.
    record(DrawCall::Kind::Tabbed, x, y, {}, text);
    if (tabOrigin != x)
        log_.events.push_back("tab origin differs from x");
}

void RecordingPrinter::textOut(int x, int y, std::string_view text, TextAlign align) {
    record(align == TextAlign::Right ? DrawCall::Kind::Right : DrawCall::Kind::Left, x, y, {},
           text);
}

void RecordingPrinter::drawCentred(const DeviceRect& rect, std::string_view text) {
    record(DrawCall::Kind::Centred, rect.left, rect.top, rect, text);
}

int RecordingPrinter::startDoc(const std::string& documentName) {
    log_.events.push_back("startDoc " + documentName);
    return startDocResult;
}

int RecordingPrinter::startPage() {
    ++page_;
    log_.events.push_back("startPage");
    return page_ == failStartPageAt ? 0 : spool::Ok;
}

int RecordingPrinter::endPage() {
    log_.events.push_back("endPage");
    // The spooler consults the abort procedure while it sends the page.
    if (abortProc_ && !abortProc_(0)) {
        log_.events.push_back("abandoned");
        return spool::CanceledFromProgram;
    }
    return page_ == failEndPageAt ? spool::GeneralError : spool::Ok;
}

int RecordingPrinter::endDoc() {
    log_.events.push_back("endDoc");
    return spool::Ok;
}

void RecordingPrinter::abortDoc() {
    log_.events.push_back("abortDoc");
}

bool RecordingPrinter::setAbortProc(AbortProcedure procedure) {
    if (refuseAbortProc)
        return false;
    abortProc_ = std::move(procedure);
    return true;
}

RecordingPrinterProvider::RecordingPrinterProvider() : previous_(installPrinterProvider(this)) {}

RecordingPrinterProvider::~RecordingPrinterProvider() {
    installPrinterProvider(previous_);
}

std::unique_ptr<PrinterDevice> RecordingPrinterProvider::choosePrinter(QWidget* owner,
                                                                       const PrintRequest& request) {
    ++dialogsShown;
    requests.push_back(request);
    dialogOwners.push_back(owner);
    if (cancelDialog)
        return nullptr;
    auto printer = std::make_unique<RecordingPrinter>(fake, log);
    if (prepare)
        prepare(*printer);
    return printer;
}

} // namespace lfb::test
