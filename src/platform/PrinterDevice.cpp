#include "platform/PrinterDevice.h"

namespace lfb {
namespace {

class NoPrinterProvider final : public PrinterProvider {
public:
    std::unique_ptr<PrinterDevice> choosePrinter(QWidget*, const PrintRequest&) override {
        return nullptr;
    }
};

NoPrinterProvider noPrinter;
PrinterProvider* current = &noPrinter;

} // namespace

PrinterProvider& printerProvider() {
    return *current;
}

PrinterProvider* installPrinterProvider(PrinterProvider* provider) {
    PrinterProvider* previous = current == &noPrinter ? nullptr : current;
    current = provider ? provider : &noPrinter;
    return previous;
}

std::vector<TabRun> LayoutTabs(std::string_view text, int averageCharWidth,
                               const std::function<int(std::string_view)>& measure, int start) {
    const int tabWidth = kDefaultTabColumns * averageCharWidth;
    std::vector<TabRun> runs;
    int position = start;
    for (;;) {
        const auto tab = text.find('\t');
        const std::string_view run = text.substr(0, tab);
        if (!run.empty())
            runs.push_back({run, position});
        if (tab == std::string_view::npos)
            break;
        position += run.empty() ? 0 : measure(run);
        if (tabWidth > 0)
            position = (position / tabWidth + 1) * tabWidth;
        text.remove_prefix(tab + 1);
    }
    return runs;
}

int TabbedExtent(std::string_view text, int averageCharWidth,
                 const std::function<int(std::string_view)>& measure) {
    const int tabWidth = kDefaultTabColumns * averageCharWidth;
    int position = 0;
    for (;;) {
        const auto tab = text.find('\t');
        const std::string_view run = text.substr(0, tab);
        position += run.empty() ? 0 : measure(run);
        if (tab == std::string_view::npos)
            return position;
        if (tabWidth > 0)
            position = (position / tabWidth + 1) * tabWidth;
        text.remove_prefix(tab + 1);
    }
}

} // namespace lfb
