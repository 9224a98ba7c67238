#pragma once
// A printer for tests: reports the resolution, printable size, name and text metrics of a
// chosen fake printer and records every call a print job makes, with coordinates and font.
// Every character is averageCharWidth wide, so widths are easy to predict.
#include "platform/PrinterDevice.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lfb::test {

struct FakePrinter {
    std::string deviceName = "Recording Printer";
    std::string portName = "LPT1:";
    int dotsPerInchX = 300;
    int dotsPerInchY = 300;
    int width = 2400; // printable dots
    int height = 3150;
    int cellHeight = 50;
    int externalLeading = 0;
    int averageCharWidth = 30;
};

// One drawing call, with the font selected when it was made.
struct DrawCall {
    enum class Kind { Tabbed, Left, Right, Centred };
    Kind kind;
    int page; // 1 for the first page begun
    int x;    // left end (Right: right end; Centred: the rectangle)
    int y;
    DeviceRect rect;
    std::string text;
    FontSpec font;
};

// What the fake printers made by one provider did, job after job.
struct PrinterLog {
    std::vector<DrawCall> draws;
    std::vector<std::string> events; // "startDoc NAME", "startPage", "endPage", "endDoc", ...
    std::vector<FontSpec> fontsCreated;
    int liveFonts = 0;
    int devicesAlive = 0;

    // Draw calls of one page / of one kind, and the texts in order.
    std::vector<DrawCall> onPage(int page) const;
    std::vector<std::string> textsOnPage(int page) const;
    int pagesStarted() const;
    bool has(const std::string& event) const;
};

class RecordingPrinter final : public PrinterDevice {
public:
    RecordingPrinter(const FakePrinter& fake, PrinterLog& log);
    ~RecordingPrinter() override;

    // Failure injection, by page number (1 = first page begun).
    int startDocResult = spool::Ok;
    int failStartPageAt = 0;
    int failEndPageAt = 0;
    bool refuseAbortProc = false;

    int dotsPerInchX() const override { return fake_.dotsPerInchX; }
    int dotsPerInchY() const override { return fake_.dotsPerInchY; }
    int printableWidth() const override { return fake_.width; }
    int printableHeight() const override { return fake_.height; }
    std::string deviceName() const override { return fake_.deviceName; }
    std::string portName() const override { return fake_.portName; }

    FontHandle createFont(const FontSpec& spec) override;
    void selectFont(FontHandle font) override;
    void deleteFont(FontHandle font) override;
    TextMetrics textMetrics() const override;

    int textExtent(std::string_view text) const override;
    int tabbedTextExtent(std::string_view text) const override;
    void tabbedTextOut(int x, int y, std::string_view text, int tabOrigin) override;
    void textOut(int x, int y, std::string_view text, TextAlign align) override;
    void drawCentred(const DeviceRect& rect, std::string_view text) override;

    int startDoc(const std::string& documentName) override;
    int startPage() override;
    int endPage() override;
    int endDoc() override;
    void abortDoc() override;
    bool setAbortProc(AbortProcedure procedure) override;

private:
    void record(DrawCall::Kind kind, int x, int y, DeviceRect rect, std::string_view text);
    FontSpec selectedSpec() const;

    FakePrinter fake_;
    PrinterLog& log_;
    std::vector<std::optional<FontSpec>> fonts_; // handle - 1 -> spec
    FontHandle selected_ = 0;
    int page_ = 0;
    AbortProcedure abortProc_;
};

// Installs itself as the printer provider for its lifetime and hands out recording printers.
class RecordingPrinterProvider final : public PrinterProvider {
public:
    RecordingPrinterProvider();
    ~RecordingPrinterProvider() override;

    FakePrinter fake;
    bool cancelDialog = false; // the user cancels the Print dialog
    // Called on each printer made, before the job uses it (to inject failures).
    std::function<void(RecordingPrinter&)> prepare;

    PrinterLog log;
    int dialogsShown = 0;
    std::vector<QWidget*> dialogOwners;

    std::unique_ptr<PrinterDevice> choosePrinter(QWidget* owner,
                                                 const PrintRequest& request) override;
    std::vector<PrintRequest> requests;

private:
    PrinterProvider* previous_;
};

} // namespace lfb::test
