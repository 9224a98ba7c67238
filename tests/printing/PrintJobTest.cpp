// The life of a print job: starting, failing to start, the status display, cancelling and
// the rule of one job at a time.
#include "PrintFixture.h"
#include "printing/PrintServices.h"
#include "printing/Printout.h"

#include <gmock/gmock.h>

#include <string>

namespace lfb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using JobTest = PrintFixture;

std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

TEST_F(JobTest, StartShowsStatusDisablesFrameAndEndRestoresIt) {
    {
        TPrintout job(nullptr, "Status", 1);
        ASSERT_TRUE(job.Start());
        EXPECT_FALSE(ui.frameEnabled);
        EXPECT_TRUE(TPrintout::JobRunning());
        EXPECT_EQ(status.opened, 1);
    }
    EXPECT_TRUE(ui.frameEnabled);
    EXPECT_FALSE(TPrintout::JobRunning());
    EXPECT_EQ(status.closed, 1);
    EXPECT_THAT(status.pageLines, ElementsAre("Now printing page 1"));
    EXPECT_THAT(status.printerLines, ElementsAre("Recording Printer, Connected to LPT1:"));
    EXPECT_THAT(log().events,
                ElementsAre("startDoc Status", "startPage", "endPage", "endDoc", "release"));
    EXPECT_EQ(log().liveFonts, 0);
    EXPECT_THAT(ui.boxes, IsEmpty());
}

struct StartFailure {
    const char* name;
    std::function<void(RecordingPrinterProvider&)> arrange;
    std::vector<std::string> boxes;
    bool documentAbandoned;
};

class StartFails : public PrintFixture, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StartFails, NothingPrintedFrameEnabledJobNotRunning) {
    GetParam().arrange(printers);
    EXPECT_FALSE(PrintTextBuffer(nullptr, "Fails", "some text\n"));
    EXPECT_EQ(ui.texts(), GetParam().boxes);
    EXPECT_THAT(log().draws, IsEmpty());
    EXPECT_FALSE(log().has("endDoc"));
    EXPECT_EQ(log().has("abortDoc"), GetParam().documentAbandoned);
    EXPECT_EQ(log().devicesAlive, 0);
    EXPECT_EQ(log().liveFonts, 0);
    EXPECT_EQ(status.opened, status.closed);
    EXPECT_TRUE(ui.frameEnabled);
    EXPECT_FALSE(TPrintout::JobRunning());
}

const StartFailure kStartFailures[] = {
    {"DialogCancelled", [](RecordingPrinterProvider& p) { p.cancelDialog = true; }, {}, false},
    {"DocumentRefused",
     [](RecordingPrinterProvider& p) {
         p.prepare = [](RecordingPrinter& r) { r.startDocResult = spool::OutOfDisk; };
     },
     {"Out of disk space"},
     false},
    {"AbortProcedureRefused",
     [](RecordingPrinterProvider& p) {
         p.prepare = [](RecordingPrinter& r) { r.refuseAbortProc = true; };
     },
     {"Error encountered when setting abort procedure."},
     true},
    {"FirstPageRefused",
     [](RecordingPrinterProvider& p) {
         p.prepare = [](RecordingPrinter& r) { r.failStartPageAt = 1; };
     },
     {"General Error"},
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, StartFails, ::testing::ValuesIn(kStartFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JobTest, DialogOwnedByTheJobsOwner) {
    auto* owner = reinterpret_cast<QWidget*>(0x1234);
    PrintTextBuffer(owner, "Owner", "x");
    EXPECT_THAT(printers.dialogOwners, ElementsAre(owner));
}

TEST_F(JobTest, CancelDuringFirstPageEndsJobWithOneMessage) {
    // The user presses Cancel twice while the first page spools.
    status.onPump = [](int) {
        CancelPrinting(nullptr);
        CancelPrinting(nullptr);
    };
    EXPECT_FALSE(PrintTextBuffer(nullptr, "Cancel", Lines(200)));

    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks");
    EXPECT_EQ(ui.boxes[0].text, "Printing has been cancelled.");
    EXPECT_EQ(ui.boxes[0].style, box::Information);
    EXPECT_EQ(log().pagesStarted(), 1);
    EXPECT_TRUE(log().has("abandoned"));
    EXPECT_TRUE(log().has("abortDoc"));
    EXPECT_FALSE(log().has("endDoc"));
    EXPECT_THAT(log().onPage(2), IsEmpty());
    EXPECT_TRUE(ui.frameEnabled);
    EXPECT_EQ(status.closed, 1);
    EXPECT_FALSE(TPrintout::JobRunning());
}

TEST_F(JobTest, CancelledFlagStaysUntilNextJob) {
    status.onPump = [](int) { CancelPrinting(nullptr); };
    PrintTextBuffer(nullptr, "Cancel", Lines(60));
    EXPECT_TRUE(PrintAborted);
    status.onPump = nullptr;
    log() = {};
    EXPECT_TRUE(PrintTextBuffer(nullptr, "Again", Lines(60)));
    EXPECT_FALSE(PrintAborted);
    EXPECT_TRUE(log().has("endDoc"));
}

TEST_F(JobTest, SecondRequestDuringJobStartsNothing) {
    bool secondResult = true;
    status.onPump = [&](int pump) {
        if (pump == 1)
            secondResult = PrintTextBuffer(nullptr, "Second", "other");
    };
    EXPECT_TRUE(PrintTextBuffer(nullptr, "First", Lines(60)));
    EXPECT_FALSE(secondResult);
    EXPECT_EQ(printers.dialogsShown, 1);
    EXPECT_EQ(status.opened, 1);
    EXPECT_TRUE(log().has("endDoc"));
    EXPECT_THAT(ui.boxes, IsEmpty());
}

TEST_F(JobTest, SpoolerFailureMidJobIsReportedOnceAndStops) {
    printers.prepare = [](RecordingPrinter& r) { r.failEndPageAt = 1; };
    EXPECT_FALSE(PrintTextBuffer(nullptr, "Fails", Lines(200)));
    EXPECT_EQ(ui.texts(), std::vector<std::string>{"General Error"});
    EXPECT_EQ(log().pagesStarted(), 1);
    EXPECT_TRUE(log().has("abortDoc"));
    EXPECT_TRUE(ui.frameEnabled);
}

TEST_F(JobTest, TextOnlyPrinterNamedInStatus) {
    printers.fake.deviceName = "Generic / Text Only";
    printers.fake.portName = "FILE:";
    TPrintout job(nullptr, "Text", 1);
    ASSERT_TRUE(job.Start());
    EXPECT_THAT(status.printerLines, ElementsAre("Generic / Text Only, Connected to FILE:"));
    EXPECT_EQ(job.geometry().leftMargin, 150);
}

} // namespace
} // namespace lfb::test
