#pragma once
// What the print tests share: a scripted Ui, a recording printer provider and a status
// display that records its lines and can act (press Cancel, ask for a second job) when the
// job lets the application handle its events.
#include "RecordingPrinter.h"
#include "ScriptedUi.h"
#include "printing/PrintStatus.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lfb::test {

struct StatusLog {
    std::vector<std::string> pageLines;
    std::vector<std::string> printerLines;
    int opened = 0;
    int closed = 0;
    int pumps = 0;
    // Run on each pump with its number (1 = first); what the user does meanwhile.
    std::function<void(int pump)> onPump;
};

// The layout on the default fake printer: 300 dpi, 8 x 10.5 inches printable, 30 x 50 dot
// cells, so the text area is 75 characters wide and a page holds 53 body lines.
constexpr int kLine = 50;
constexpr int kLeft = 75;
constexpr int kRight = 2325;
constexpr int kFirstLine = 200;
constexpr int kLastLine = 2825;
constexpr int kFooterY = 2925;
constexpr int kLinesPerPage = 53;

class RecordingStatusFactory final : public PrintStatusFactory {
public:
    explicit RecordingStatusFactory(StatusLog& log) : log_(log) {}
    std::unique_ptr<PrintStatusView> create(QWidget* owner) override;

private:
    StatusLog& log_;
};

class PrintFixture : public ::testing::Test {
protected:
    PrintFixture() : factory_(status) { previousFactory_ = installPrintStatusFactory(&factory_); }
    ~PrintFixture() override { installPrintStatusFactory(previousFactory_); }

    ScriptedUi ui;
    RecordingPrinterProvider printers;
    StatusLog status;

    PrinterLog& log() { return printers.log; }
    // The texts of the draws of one page, except the footer's.
    std::vector<std::string> bodyTexts(int page) const;

private:
    RecordingStatusFactory factory_;
    PrintStatusFactory* previousFactory_ = nullptr;
};

} // namespace lfb::test
