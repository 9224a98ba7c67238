// Printing to real spooler queues of a private CUPS daemon: plain text to a text-only queue
// in the program's text-only geometry, PDF through cups-pdf, Cancel at every moment of a long
// job, and the spooler's refusals reported with its reason (never a hang, never silence).
#include "PrivateCups.h"
#include "RunProgram.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "platform/cups/CupsQueue.h"
#include "platform/cups/TextOnlyPrinter.h"
#include "printing/PageGeometry.h"
#include "printing/PrintServices.h"
#include "printing/PrintStatus.h"
#include "printing/PrintStatusDialog.h"
#include "printing/QtPrinting.h"
#include "printing/QueuePrinting.h"
#include "printing/TopicSource.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "queue_printing_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv); // lives for the whole run
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Opens the Print dialog's options ("Options >>"), where the page choice would be.
void ShowOptions(QDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text().contains(QStringLiteral("Options")))
            button->click();
}

// A status display that counts the pumps of the running job and runs `onPump` at each.
class PumpingStatus final : public PrintStatusFactory {
public:
    std::function<void(int pump, const std::string& pageLine)> onPump;
    int pumps = 0;
    std::string pageLine;

    PumpingStatus() : previous_(installPrintStatusFactory(this)) {}
    ~PumpingStatus() override { installPrintStatusFactory(previous_); }
    std::unique_ptr<PrintStatusView> create(QWidget*) override {
        return std::make_unique<View>(*this);
    }

private:
    struct View final : PrintStatusView {
        explicit View(PumpingStatus& s) : to(s) {}
        void setPageLine(const std::string& text) override { to.pageLine = text; }
        void setPrinterLine(const std::string&) override {}
        void pumpEvents() override {
            ++to.pumps;
            if (to.onPump)
                to.onPump(to.pumps, to.pageLine);
        }
        PumpingStatus& to;
    };
    PrintStatusFactory* previous_;
};

std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "Line " + std::to_string(i) + " of a long printout\r\n";
    return text;
}

class QueuePrintingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    void SetUp() override {
        const std::string why = cups_.start();
        if (!why.empty())
            GTEST_SKIP() << "no private CUPS daemon: " << why;
    }

    // Topics given as work files in the test's folder.
    TopicFileList topics(const std::vector<std::pair<std::string, std::string>>& texts) {
        TopicFileList list;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string path = dir_.file("N" + std::to_string(i));
            std::ofstream(path, std::ios::binary) << texts[i].second;
            list.add(texts[i].first, path);
        }
        return list;
    }

    PrivateCups cups_;
    ScriptedUi ui;
    TempDir dir_;
};

// The pages split at form feeds, each a list of lines without their line ends.
std::vector<std::vector<std::string>> TextPages(const std::string& text) {
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    for (const char c : text) {
        if (c == '\f') {
            if (!line.empty())
                pages.back().push_back(line);
            line.clear();
            pages.emplace_back();
        } else if (c == '\n') {
            pages.back().push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty())
        pages.back().push_back(line);
    while (!pages.empty() && pages.back().empty())
        pages.pop_back();
    return pages;
}

TEST_F(QueuePrintingTest, TextOnlyQueueGetsThePagesAsTextInTheTextOnlyGeometry) {
    ASSERT_EQ(cups_.addTextOnlyQueue("Text"), "");
    std::string reason;
    const std::optional<cups::Queue> queue = cups::FindQueue("Text", reason);
    ASSERT_TRUE(queue) << reason;
    EXPECT_TRUE(queue->textOnly);
    EXPECT_EQ(queue->description, "Generic / Text Only");
    const cups::TextOnlyPrinter grid(*queue, "");
    const int line = cups::kTextDotsPerInch / cups::kTextLinesPerInch;
    const int column = cups::kTextDotsPerInch / cups::kTextColumnsPerInch;
    const PageGeometry g =
        ComputePageGeometry(cups::kTextDotsPerInch, cups::kTextDotsPerInch, grid.printableWidth(),
                            grid.printableHeight(), line, true);
    const std::string indent(static_cast<std::size_t>(g.leftMargin / column), ' ');

    const TopicFileList list = topics({{"Caf\xe9 notes", Lines(120)}, {"Second", "Short.\r\n"}});
    {
        const QueuePrinterProvider printer("Text");
        ASSERT_TRUE(PrintTopicList(nullptr, "Field notes", "Field notes", list, list.names(),
                                   true));
    }
    ASSERT_TRUE(cups_.waitUntilIdle(30));
    const std::string out = ReadAll(cups_.output("Text"));
    const auto pages = TextPages(out);
    ASSERT_GE(pages.size(), 4u) << out; // 120 lines take three pages, then the contents
    for (const auto& page : pages)
        EXPECT_LE(page.size(), static_cast<std::size_t>(grid.lines()));
    const auto& first = pages[0];
    ASSERT_GT(first.size(), static_cast<std::size_t>(g.footerY / line));
    // Header centred on its line, the rule under it, the bold name as plain text at the
    // text-only margin, the body below, the footer with the page number at its line.
    EXPECT_THAT(first[g.headerTop / line], ::testing::MatchesRegex(" +Field notes"));
    EXPECT_THAT(first[g.bodyTop / line], ::testing::StartsWith(indent + "____"));
    EXPECT_EQ(first[g.firstLineY / line], indent + "Caf\xe9 notes"); // in Windows-1252
    EXPECT_EQ(first[g.firstLineY / line + 3], indent + "Line 0 of a long printout");
    EXPECT_THAT(first[g.lowerRuleY / line], ::testing::StartsWith(indent + "____"));
    EXPECT_THAT(first[g.footerY / line], ::testing::MatchesRegex(indent + "Caf\xe9 notes +Page 1"));
    EXPECT_LE(first[g.footerY / line].size(), static_cast<std::size_t>(g.rightLimit / column));
    EXPECT_THAT(pages[1][g.footerY / line], ::testing::EndsWith("Page 2"));
    EXPECT_THAT(ReadAll(cups_.output("Text")), HasSubstr("Second"));
    EXPECT_THAT(ui.boxes, ::testing::IsEmpty());
}

// A text-only queue set to a character set of its own prints in it; what that set lacks
// comes out as '?' rather than losing the whole job. One left at the driver's plain ASCII
// gets Windows-1252.
TEST_F(QueuePrintingTest, TextOnlyQueuePrintsInItsCharacterSet) {
    const std::string text = "\x80 caf\xe9 \x93quoted\x94\r\n"; // Windows-1252
    // A Unicode notebook's text: one column a character, '?' for what 8-bit sets lack.
    const std::string utf8 = "\xe2\x82\xac caf\xc3\xa9 \xe2\x80\x9cquoted\xe2\x80\x9d "
                             "\xe2\x9c\x93 \xf0\x9f\x98\x80 end\r\n";
    struct Case {
        const char* queue;
        const char* encoding; // set on the queue; nullptr: the driver's default
        TextEncoding notebook;
        std::string expected;
    };
    for (const Case& c :
         {Case{"Latin9", "ISO-8859-15", TextEncoding::Windows1252, "\xa4 caf\xe9 ?quoted?"},
          Case{"Plain", nullptr, TextEncoding::Windows1252, "\x80 caf\xe9 \x93quoted\x94"},
          Case{"Latin9Utf8", "ISO-8859-15", TextEncoding::Utf8, "\xa4 caf\xe9 ?quoted? ? ? end"},
          Case{"PlainUtf8", nullptr, TextEncoding::Utf8,
               "\x80 caf\xe9 \x93quoted\x94 ? ? end"}}) {
        ASSERT_EQ(cups_.addTextOnlyQueue(c.queue), "");
        if (c.encoding) {
            ASSERT_EQ(cups_.admin("lpadmin", {"-p", c.queue, "-o",
                                              std::string("PrinterEncoding=") + c.encoding}),
                      "");
        }
        {
            const QueuePrinterProvider printer(c.queue);
            ASSERT_TRUE(PrintTextBuffer(nullptr, "Characters",
                                        c.notebook == TextEncoding::Utf8 ? utf8 : text, {},
                                        c.notebook));
        }
        ASSERT_TRUE(cups_.waitUntilIdle(30));
        EXPECT_THAT(ReadAll(cups_.output(c.queue)), HasSubstr(c.expected)) << c.queue;
    }
    EXPECT_THAT(ui.boxes, ::testing::IsEmpty());
}

TEST_F(QueuePrintingTest, CupsPdfQueueWritesThePages) {
    // cups-pdf's configuration is machine-wide: a queue name no other run uses.
    const std::string queue = "CupsPdf" + std::to_string(::getpid());
    if (const std::string why = cups_.addCupsPdfQueue(queue); !why.empty())
        GTEST_SKIP() << why;
    const TopicFileList list = topics({{"First topic", Lines(150)}, {"Second", "Short.\r\n"}});
    PumpingStatus status;
    int pages = 0; // one pump at the end of each page, more while the job is handed over
    status.onPump = [&](int, const std::string& line) { pages += line != "Sending to the printer"; };
    {
        const QueuePrinterProvider printer(queue);
        ASSERT_TRUE(PrintTopicList(nullptr, "Cups pdf", "Cups pdf", list, list.names(), true));
    }
    ASSERT_TRUE(cups_.waitUntilIdle(60));
    std::vector<fs::path> pdfs;
    for (const auto& entry : fs::recursive_directory_iterator(cups_.outputFolder(queue)))
        if (entry.path().extension() == ".pdf")
            pdfs.push_back(entry.path());
    ASSERT_EQ(pdfs.size(), 1u);
    const ProgramResult info = RunProgram("/usr/bin/pdfinfo", {pdfs[0].string()});
    // Every page of the job, whatever cups-pdf's Ghostscript made of the text's fonts.
    EXPECT_THAT(info.out, ::testing::ContainsRegex("Pages: +" + std::to_string(pages)));
}

// Cancel at the first page, in the middle, and while the finished job goes to the spooler:
// "Printing has been cancelled." once, nothing in the queue, nothing printed.
struct CancelCase {
    const char* name;
    bool textOnly;
    int atPump; // 0: when the document is handed over
};

class QueueCancel : public QueuePrintingTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(QueueCancel, LeavesNothingInTheQueueAndNoOutput) {
    const CancelCase c = GetParam();
    const std::string name = c.textOnly ? "Text" : "Pdf";
    ASSERT_EQ(c.textOnly ? cups_.addTextOnlyQueue(name) : cups_.addPdfQueue(name), "");
    PumpingStatus status;
    bool handingOverSeen = false;
    status.onPump = [&](int pump, const std::string& line) {
        handingOverSeen = handingOverSeen || line == "Sending to the printer";
        if (c.atPump ? pump == c.atPump : line == "Sending to the printer")
            CancelPrinting(nullptr);
    };
    {
        const QueuePrinterProvider printer(name);
        EXPECT_FALSE(PrintTextBuffer(nullptr, "Long job", Lines(60000)));
    }
    EXPECT_GE(status.pumps, c.atPump ? c.atPump : 1000);
    EXPECT_EQ(handingOverSeen, c.atPump == 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Printing has been cancelled.");
    EXPECT_TRUE(cups_.waitUntilIdle(10));
    EXPECT_EQ(cups_.jobCount(), 0);
    EXPECT_FALSE(fs::exists(cups_.output(name)));
}

const CancelCase kCancelCases[] = {
    {"TextAtStart", true, 1},     {"TextInTheMiddle", true, 500}, {"TextAtTheEnd", true, 0},
    {"PdfAtStart", false, 1},     {"PdfInTheMiddle", false, 500}, {"PdfAtTheEnd", false, 0},
};
INSTANTIATE_TEST_SUITE_P(Moments, QueueCancel, ::testing::ValuesIn(kCancelCases),
                         [](const auto& info) { return std::string(info.param.name); });

// lfb print --printer prints a UTF-8 notebook in its own encoding: a text-only queue at the
// driver's default gets its characters in Windows-1252.
TEST_F(QueuePrintingTest, LfbPrintsAUtf8NotebookInItsCharacters) {
    ASSERT_EQ(cups_.addTextOnlyQueue("Text"), "");
    std::ofstream(dir_.file("in.txt"), std::ios::binary) << "#T\r\nOne\r\ncaf\xe9 \x80\r\n";
    const std::string book = dir_.file("Book.LFB");
    ASSERT_EQ(RunProgram(LFB_BINARY, {"import", book, dir_.file("in.txt"), "--id", "#T"}).status,
              0);
    ASSERT_EQ(RunProgram(LFB_BINARY, {"convert", book, "--unicode"}).status, 0);
    const ProgramResult r = RunProgram(
        LFB_BINARY, {.args = {"print", book, "--printer", "Text"},
                     .env = {{"CUPS_SERVER", cups_.socket()}, {"QT_QPA_PLATFORM", "offscreen"}}});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(cups_.waitUntilIdle(30));
    EXPECT_THAT(ReadAll(cups_.output("Text")), HasSubstr("caf\xe9 \x80"));
}

// The spooler's refusals, through lfb print --printer: a message with the reason, exit 1,
// and an answer within seconds.
struct RefusalCase {
    const char* name;
    const char* queue;
    std::function<void(PrivateCups&)> before;
    const char* reason;
};

class QueueRefusal : public QueuePrintingTest,
                     public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(QueueRefusal, IsReportedWithTheSpoolersReason) {
    const RefusalCase& c = GetParam();
    ASSERT_EQ(cups_.addTextOnlyQueue("Text"), "");
    std::ofstream(dir_.file("in.txt"), std::ios::binary) << "#T\r\nOne\r\ntext\r\n";
    ASSERT_EQ(RunProgram(LFB_BINARY, {"import", dir_.file("Book.LFB"), dir_.file("in.txt"),
                                      "--id", "#T"})
                  .status,
              0);
    c.before(cups_);
    const auto started = std::chrono::steady_clock::now();
    const ProgramResult r = RunProgram(
        LFB_BINARY, {.args = {"print", dir_.file("Book.LFB"), "--printer", c.queue},
                     .env = {{"CUPS_SERVER", cups_.socket()}, {"QT_QPA_PLATFORM", "offscreen"}}});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("General Error"));
    EXPECT_THAT(r.err, HasSubstr(c.reason));
    EXPECT_FALSE(fs::exists(cups_.output("Text")));
}

const RefusalCase kRefusalCases[] = {
    {"QueueNotAccepting", "Text",
     [](PrivateCups& cups) { EXPECT_EQ(cups.admin("cupsreject", {"Text"}), ""); },
     "not accepting"},
    {"QueueMissing", "Gone", [](PrivateCups&) {}, "does not exist"},
    {"SpoolerStopped", "Text", [](PrivateCups& cups) { cups.stop(); },
     "cannot be reached: nothing answers there"},
};
INSTANTIATE_TEST_SUITE_P(Spooler, QueueRefusal, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A queue that takes jobs but does not print them (stopped, or holding every job): the job is
// queued, not failed, and the user is told where it waits. A stopped queue prints it once
// started again.
struct WaitingCase {
    const char* name;
    bool textOnly;
    std::vector<std::string> hold; // the admin command that keeps the queue's jobs back
    const char* message;
    bool startPrintsIt;
};

class QueueWaiting : public QueuePrintingTest,
                     public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(QueueWaiting, IsToldAndTheJobStaysQueued) {
    const WaitingCase& c = GetParam();
    const std::string queue = c.textOnly ? "Text" : "Pdf";
    ASSERT_EQ(c.textOnly ? cups_.addTextOnlyQueue(queue) : cups_.addPdfQueue(queue), "");
    ASSERT_EQ(cups_.admin(c.hold[0], {c.hold.begin() + 1, c.hold.end()}), "");
    {
        const QueuePrinterProvider printer(queue);
        EXPECT_TRUE(PrintTextBuffer(nullptr, "Waiting job", Lines(100)));
    }
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks");
    EXPECT_EQ(ui.boxes[0].style, box::Information);
    EXPECT_EQ(ui.boxes[0].text, c.message);
    EXPECT_EQ(cups_.jobCount(), 1);
    EXPECT_FALSE(fs::exists(cups_.output(queue)));
    if (c.startPrintsIt) {
        ASSERT_EQ(cups_.admin("cupsenable", {queue}), "");
        ASSERT_TRUE(cups_.waitUntilIdle(30));
        EXPECT_TRUE(fs::exists(cups_.output(queue)));
    }
}

const WaitingCase kWaitingCases[] = {
    {"StoppedTextQueue", true, {"cupsdisable", "Text"},
     "The job waits in the queue of printer 'Text' until the printer is started.", true},
    {"StoppedPdfQueue", false, {"cupsdisable", "Pdf"},
     "The job waits in the queue of printer 'Pdf' until the printer is started.", true},
    {"QueueHoldingItsJobs", false, {"lpadmin", "-p", "Pdf", "-o",
                                    "job-hold-until-default=indefinite"},
     "The job is held in the queue of printer 'Pdf' until it is released.", false},
};
INSTANTIATE_TEST_SUITE_P(Spooler, QueueWaiting, ::testing::ValuesIn(kWaitingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// lfb says the same on its error output, and succeeds: the job is queued.
TEST_F(QueuePrintingTest, LfbPrintToAStoppedQueueSaysWhereTheJobWaits) {
    ASSERT_EQ(cups_.addTextOnlyQueue("Text"), "");
    ASSERT_EQ(cups_.admin("cupsdisable", {"Text"}), "");
    std::ofstream(dir_.file("in.txt"), std::ios::binary) << "#T\r\nOne\r\ntext\r\n";
    ASSERT_EQ(RunProgram(LFB_BINARY, {"import", dir_.file("Book.LFB"), dir_.file("in.txt"),
                                      "--id", "#T"})
                  .status,
              0);
    const ProgramResult r = RunProgram(
        LFB_BINARY, {.args = {"print", dir_.file("Book.LFB"), "--printer", "Text"},
                     .env = {{"CUPS_SERVER", cups_.socket()}, {"QT_QPA_PLATFORM", "offscreen"}}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("LeafBooks: The job waits in the queue of printer 'Text' "
                                 "until the printer is started.\n"));
    EXPECT_EQ(cups_.jobCount(), 1);
}

// lfb print --printer alone lists the queues: name, description, where the output goes, kind.
TEST_F(QueuePrintingTest, LfbListsTheQueues) {
    ASSERT_EQ(cups_.addTextOnlyQueue("Text"), "");
    ASSERT_EQ(cups_.addPdfQueue("Pdf"), "");
    ASSERT_EQ(cups_.admin("cupsreject", {"Pdf"}), "");
    ASSERT_EQ(cups_.addTextOnlyQueue("Stopped"), "");
    ASSERT_EQ(cups_.admin("cupsdisable", {"Stopped"}), "");
    const ProgramResult r =
        RunProgram(LFB_BINARY, {.args = {"print", "--printer"},
                                .env = {{"CUPS_SERVER", cups_.socket()},
                                        {"QT_QPA_PLATFORM", "offscreen"}}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Pdf\tPDF file Pdf\tfile://" + cups_.output("Pdf") +
                         "\t(PDF, not accepting jobs)\n"
                         "Stopped\tGeneric / Text Only\tfile://" + cups_.output("Stopped") +
                         "\t(text only, stopped)\n"
                         "Text\tGeneric / Text Only\tfile://" + cups_.output("Text") +
                         "\t(text only)\n");
}

// The queue goes away while the pages are made: the job is refused when it is handed over,
// and the user is told why.
TEST_F(QueuePrintingTest, QueueRemovedDuringTheJobIsReported) {
    ASSERT_EQ(cups_.addPdfQueue("Pdf"), "");
    PumpingStatus status;
    status.onPump = [&](int pump, const std::string&) {
        if (pump == 2) {
            EXPECT_EQ(cups_.admin("lpadmin", {"-x", "Pdf"}), "");
        }
    };
    {
        const QueuePrinterProvider printer("Pdf");
        EXPECT_FALSE(PrintTextBuffer(nullptr, "Orphan", Lines(300)));
    }
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_THAT(ui.boxes[0].text, HasSubstr("General Error"));
    EXPECT_THAT(ui.boxes[0].text, HasSubstr("does not exist"));
    EXPECT_EQ(cups_.jobCount(), 0);
}

// Through the Print dialog: no page choice for a queue either, the queue removed or the
// spooler stopped while the dialog is open is reported, and the status line's port is the
// queue's device URI.
TEST_F(QueuePrintingTest, PrintDialogToAQueue) {
    ASSERT_EQ(cups_.addPdfQueue("Pdf"), "");
    const QtPrinting qtPrinting;
    std::vector<std::string> shownPageChoice;
    const auto choose = [&](std::function<void()> whileOpen) {
        ui.dialogs.push_back([&, whileOpen](QDialog* dialog) {
            auto* shown = qobject_cast<QPrintDialog*>(dialog);
            if (!shown)
                return int(QDialog::Rejected);
            dialog->show();
            ShowOptions(*dialog);
            for (const char* name : {"gbPrintRange", "pageSetCombo", "pageSetLabel"})
                if (auto* w = dialog->findChild<QWidget*>(QString::fromLatin1(name));
                    w && w->isVisibleTo(dialog))
                    shownPageChoice.push_back(name);
            shown->printer()->setPrinterName(QStringLiteral("Pdf"));
            whileOpen();
            return int(QDialog::Accepted);
        });
    };
    QString printerLine;
    choose([] {});
    QTimer::singleShot(0, [&] {
        if (TPrintStatusDialog* s = RunningPrintStatusDialog())
            printerLine = s->printerLine();
    });
    EXPECT_TRUE(PrintTextBuffer(nullptr, "Through the dialog", Lines(100)));
    EXPECT_THAT(shownPageChoice, ::testing::IsEmpty());
    EXPECT_EQ(printerLine.toStdString(), "PDF file Pdf, Connected to file://" + cups_.output("Pdf"));
    ASSERT_TRUE(cups_.waitUntilIdle(30));
    EXPECT_TRUE(fs::exists(cups_.output("Pdf")));

    choose([&] { EXPECT_EQ(cups_.admin("lpadmin", {"-x", "Pdf"}), ""); });
    EXPECT_FALSE(PrintTextBuffer(nullptr, "Queue gone", Lines(10)));
    ASSERT_EQ(cups_.addPdfQueue("Pdf"), "");
    choose([&] { cups_.stop(); });
    EXPECT_FALSE(PrintTextBuffer(nullptr, "Spooler gone", Lines(10)));
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_THAT(ui.boxes[0].text, HasSubstr("does not exist"));
    EXPECT_THAT(ui.boxes[1].text, HasSubstr("cannot be reached"));
    EXPECT_TRUE(ui.frameEnabled);
}

} // namespace
} // namespace lfb::test
