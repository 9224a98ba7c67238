// The Qt side of printing: real PDF files through the PDF printer and through the Print
// dialog's printer, and the status dialog.
#include "printing/QtPrinting.h"
#include "PrintFixture.h"
#include "TempDir.h"
#include "printing/PdfPrinting.h"
#include "printing/PrintServices.h"
#include "printing/PrintStatusDialog.h"
#include "printing/Printout.h"
#include "printing/TopicSource.h"

#include "platform/qt/AnsiText.h"
#include "printing/PrintStatus.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFontMetrics>
#include <QPdfWriter>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <regex>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;

// Does nothing when an application object already exists. QApplication keeps references to argc
// and argv for its whole life, so all three are static; locals would dangle once this function
// returned.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "printing_qt_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv); // lives for the whole run
}

// A file that is missing or can't be opened gives an empty string, so a test sees it as a failed
// "%PDF-" check and not as an exception.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Counts page objects in the raw bytes. The pattern wants one more character after "/Page" that is
// not an 's', so "/Type /Page\n" counts and the page tree's "/Type /Pages" does not.
int PdfPageCount(const std::string& pdf) {
    const std::regex page(R"(/Type\s*/Page[^s])");
    return static_cast<int>(
        std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

class QtPrintingTest : public ::testing::Test {
protected:
    // Runs once before the suite's first fixture is built, so widgets made in a test body find
    // their application.
    static void SetUpTestSuite() { EnsureApplication(); }
    fs::path file(const std::string& name) const { return dir_.path() / name; }

    // Plays the user: handlers pushed to `dialogs` answer the dialogs a test expects, and `boxes`
    // collects the messages shown. Each test has a new one, so counts start at zero.
    ScriptedUi ui;
    TempDir dir_;
};

TEST_F(QtPrintingTest, TopicsWithContentsIntoPdfFile) {
    TopicFileList topics;
    std::string text;
    // Each of the 70 source lines is long enough to break, so the first topic takes at least 140
    // printed lines and runs over more than one page.
    for (int i = 0; i < 70; ++i)
        text += "Line " + std::to_string(i) +
                "\twith a tab and a rather long tail of words "
                "that will not fit on one printed line of the page, so it breaks.\r\n";
    std::ofstream(file("N0"), std::ios::binary) << text;
    std::ofstream(file("N1"), std::ios::binary) << "Short one.\r\n";
    topics.add("First topic", file("N0").string());
    topics.add("Second topic", file("N1").string());

    const fs::path pdf = file("out.pdf");
    ASSERT_TRUE(
        PrintTopicsToPdf(pdf.string(), "My Notebook", "My Notebook", topics, topics.names()));
    const std::string bytes = ReadAll(pdf);
    ASSERT_TRUE(bytes.starts_with("%PDF-"));
    EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
    // A lower bound, since the number of breaks depends on the font the machine provides.
    EXPECT_GE(PdfPageCount(bytes), 3); // topic pages and a contents page
    EXPECT_THAT(ui.boxes, ::testing::IsEmpty());
    // The job state is asked for without an object, so a job that left it set would be seen by
    // later tests in the same process.
    EXPECT_FALSE(TPrintout::JobRunning());
}

TEST_F(QtPrintingTest, UnwritablePdfPathReported) {
    TopicFileList topics;
    // The topic list is empty and the folders "no/such" don't exist; the failure has to come from
    // opening the output, with one message and a false result.
    EXPECT_FALSE(
        PrintTopicsToPdf((dir_.path() / "no" / "such" / "dir.pdf").string(), "T", "T", topics, {}));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_THAT(ui.boxes[0].text, ::testing::HasSubstr("for writing"));
}

TEST_F(QtPrintingTest, PrintDialogPrinterToPdfWithStatusDialog) {
    const QtPrinting qtPrinting;
    // A name outside ASCII: the status line shows it as the user typed it.
    const fs::path pdf = file("R\xc3\xa9sum\xc3\xa9.pdf");
    QAbstractPrintDialog::PrintDialogOptions options;
    // Called with the dialog in place of a user; the returned value is the dialog's result code.
    ui.dialogs.push_back([&](QDialog* dialog) {
        auto* shown = qobject_cast<QPrintDialog*>(dialog);
        if (!shown)
            return int(QDialog::Rejected);
        // Copied out here because the checks run after PrintTextBuffer() has returned, when the
        // dialog may no longer exist.
        options = shown->options();
        // The user picks "Print to File (PDF)" and a file name.
        shown->printer()->setOutputFormat(QPrinter::PdfFormat);
        shown->printer()->setOutputFileName(QFile::decodeName(pdf.string().c_str()));
        return int(QDialog::Accepted);
    });
    QString pageLine, printerLine, caption;
    bool frameDisabledDuringJob = false;
    // A zero timer fires when events are next processed. The scripted dialog handler processes
    // none, so that is the job's first pump, with the status dialog up and page 1 in hand. Without
    // a status dialog the strings stay empty and the checks below fail.
    QTimer::singleShot(0, [&] {
        if (TPrintStatusDialog* status = RunningPrintStatusDialog()) {
            pageLine = status->pageLine();
            printerLine = status->printerLine();
            caption = status->windowTitle();
            frameDisabledDuringJob = !ui.frameEnabled;
        }
    });
    std::string text;
    for (int i = 0; i < 120; ++i)
        text += "Line " + std::to_string(i) + " & more\r\n";
    EXPECT_TRUE(PrintTextBuffer(nullptr, "Dialog print", text));

    EXPECT_FALSE(options.testFlag(QAbstractPrintDialog::PrintSelection));
    EXPECT_FALSE(options.testFlag(QAbstractPrintDialog::PrintPageRange));
    EXPECT_TRUE(options.testFlag(QAbstractPrintDialog::PrintToFile));
    EXPECT_EQ(caption, QStringLiteral("LeafBooks Printing"));
    EXPECT_EQ(pageLine, QStringLiteral("Now printing page 1"));
    // toStdString() gives UTF-8, the same bytes the path was built from, so the accented name must
    // come through both conversions unchanged.
    EXPECT_EQ(printerLine.toStdString(), "Print to File (PDF), Connected to " + pdf.string());
    EXPECT_TRUE(frameDisabledDuringJob);
    EXPECT_TRUE(ui.frameEnabled);
    EXPECT_EQ(RunningPrintStatusDialog(), nullptr);
    const std::string bytes = ReadAll(pdf);
    EXPECT_TRUE(bytes.starts_with("%PDF-"));
    // Three pages for 120 unbroken lines means 40 to 59 lines a page; the longer jobs below rely
    // on pages of about this size.
    EXPECT_EQ(PdfPageCount(bytes), 3);
}

TEST_F(QtPrintingTest, PrintDialogCancelledPrintsNothing) {
    const QtPrinting qtPrinting;
    ui.dialogs.push_back([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_FALSE(PrintTextBuffer(nullptr, "Nothing", "text"));
    // Shows that the false result came from the rejected dialog and not from a job that never
    // asked.
    EXPECT_EQ(ui.dialogsRun, 1);
    EXPECT_THAT(ui.boxes, ::testing::IsEmpty());
}

TEST_F(QtPrintingTest, CancelButtonDuringFirstPageEndsJobWithOneMessage) {
    const QtPrinting qtPrinting;
    // Names the output file directly, so this test scripts no Print dialog.
    const PdfPrinterProvider pdf(file("cancel.pdf").string());
    QTimer::singleShot(0, [] {
        if (TPrintStatusDialog* status = RunningPrintStatusDialog()) {
            QTest::mouseClick(status->cancelButton(), Qt::LeftButton);
            // The second click comes before the job has ended; it must not bring up a second
            // message.
            QTest::mouseClick(status->cancelButton(), Qt::LeftButton);
        }
    });
    std::string text;
    // At 40 to 59 lines a page this makes 6 to 8 pages, so the job still has work left when the
    // clicks arrive on the first.
    for (int i = 0; i < 300; ++i)
        text += "Line " + std::to_string(i) + "\n";
    EXPECT_FALSE(PrintTextBuffer(nullptr, "Cancelled", text));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks");
    EXPECT_EQ(ui.boxes[0].text, "Printing has been cancelled.");
    EXPECT_EQ(ui.boxes[0].style, box::Information);
    EXPECT_TRUE(ui.frameEnabled);
    EXPECT_FALSE(fs::exists(file("cancel.pdf"))); // the abandoned document is gone
}

TEST_F(QtPrintingTest, StatusDialogLayoutAndClosing) {
    TPrintStatusDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("PRSTATUS"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("LeafBooks Printing"));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(dialog.pageLine(), QStringLiteral("Now printing page 1"));
    EXPECT_EQ(dialog.printerLine(), QStringLiteral("Printer"));
    EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
    // The fixed word "On" has no accessor of its own, so the texts of all labels are gathered and
    // searched.
    QStringList statics;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        statics << label->text();
    EXPECT_TRUE(statics.contains(QStringLiteral("On")));

    // Neither closing nor Enter ends it; Escape cancels like the button.
    EXPECT_FALSE(dialog.close());
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    // A global flag: cleared first so that the check after Escape proves the key set it, and
    // cleared again at the end so it doesn't stay set after this test.
    PrintAborted = false;
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(PrintAborted);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].owner, &dialog);
    // Cancelling left the dialog visible, and close() was refused above; closeForJob() is what
    // takes it down.
    dialog.closeForJob();
    EXPECT_FALSE(dialog.isVisible());
    PrintAborted = false;
}

// A printer line longer than the template widens the dialog instead of losing its middle;
// the lines and the button stay centred.
TEST_F(QtPrintingTest, StatusDialogGrowsForALongPrinterLine) {
    TPrintStatusDialog dialog;
    const int before = dialog.width();
    const QString line = QStringLiteral("Print to File (PDF), Connected to /home/someone/Documents/"
                                        "Creating topics.pdf");
    dialog.setPrinterLine(line);
    const auto* shown = dialog.findChild<QLabel*>(QStringLiteral("printerLine"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), line);
    EXPECT_GT(dialog.width(), before);
    // QRect::right() is x + width - 1, so a label that ends flush with the dialog's edge gives
    // width - 1 and passes.
    EXPECT_LE(shown->geometry().right(), dialog.width());
    const QRect cancel = dialog.cancelButton()->geometry();
    // The two units of tolerance take up integer halving, as when a width of 301 has its middle at
    // 150.
    EXPECT_NEAR(cancel.center().x(), dialog.width() / 2, 2);
    const auto* page = dialog.findChild<QLabel*>(QStringLiteral("pageLine"));
    EXPECT_NEAR(page->geometry().center().x(), dialog.width() / 2, 2);

    dialog.setPrinterLine(QStringLiteral("Short, Connected to LPT1:"));
    EXPECT_EQ(shown->text(), QStringLiteral("Short, Connected to LPT1:"));
}


// Opens the Print dialog's options ("Options >>"), where the page choice would be.
void ShowOptions(QDialog& dialog) {
    // The search goes through nested widgets too. Matching part of the text leaves room for the
    // arrows after the word.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text().contains(QStringLiteral("Options")))
            button->click();
}

// The printouts have no page choice, so the dialog shows none (not even when the printer
// changes); "Print to File (PDF)" suggests the title's name in the notebook's folder.
TEST_F(QtPrintingTest, PrintDialogHasNoPageChoiceAndSuggestsTheNotebooksFolder) {
    const QtPrinting qtPrinting;
    QString suggested;
    std::vector<std::string> shownPageChoice;
    ui.dialogs.push_back([&](QDialog* dialog) {
        dialog->show();
        ShowOptions(*dialog);
        // A name the dialog doesn't have counts as not shown. isVisibleTo() asks about the widget
        // relative to the dialog, so a hidden parent group in between hides its children as well.
        for (const char* name : {"gbPrintRange", "pageSetCombo", "pageSetLabel", "from", "to"})
            if (auto* w = dialog->findChild<QWidget*>(QString::fromLatin1(name));
                w && w->isVisibleTo(dialog))
                shownPageChoice.push_back(name);
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            suggested = name->text();
        return int(QDialog::Rejected);
    });
    TopicFileList topics;
    // The folder in the last argument replaces the title's own: "/elsewhere/notes/Big.LFB" becomes
    // "Big.pdf" in the test's folder. An empty topic list is enough, as the dialog is rejected
    // before printing.
    EXPECT_FALSE(PrintTopicList(nullptr, "/elsewhere/notes/Big.LFB", "", topics, {}, false,
                                dir_.path().string()));
    EXPECT_THAT(shownPageChoice, ::testing::IsEmpty());
    EXPECT_EQ(suggested.toStdString(), (dir_.path() / "Big.pdf").string());
}

// The printer's name and the suggested file show whole, so the user reads what prints where.
TEST_F(QtPrintingTest, PrintDialogShowsThePrinterNamesAndTheFileWhole) {
    const QtPrinting qtPrinting;
    // Counts the names measured, so that a dialog without the expected widgets, or with an empty
    // printer list, fails the test instead of passing unmeasured.
    int checked = 0;
    ui.dialogs.push_back([&](QDialog* dialog) {
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(50); // what the dialog does once it is up
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!printers || !file)
            return int(QDialog::Rejected);
        QStyleOptionComboBox option;
        option.initFrom(printers);
        // The space left for text is the edit field alone; the combo box's full width would also
        // include its frame and arrow.
        const int room = printers->style()
                             ->subControlRect(QStyle::CC_ComboBox, &option,
                                              QStyle::SC_ComboBoxEditField, printers)
                             .width();
        for (int i = 0; i < printers->count(); ++i, ++checked)
            EXPECT_GE(room, printers->fontMetrics().horizontalAdvance(printers->itemText(i)))
                << printers->itemText(i).toStdString();
        EXPECT_GE(file->width(), file->fontMetrics().horizontalAdvance(file->text()))
            << file->text().toStdString();
        return int(QDialog::Rejected);
    });
    TopicFileList topics;
    EXPECT_FALSE(PrintTopicList(nullptr, "/elsewhere/notes/A notebook with a long name.LFB", "",
                                topics, {}, false, dir_.path().string()));
    EXPECT_GT(checked, 0);
}

// The suggested file and the job's name keep every character of a title in either encoding.
TEST_F(QtPrintingTest, PrintDialogSuggestsTheTitlesNameInItsEncoding) {
    struct Case {
        const char* title;
        TextEncoding encoding;
        const char* name; // UTF-8
    };
    // The same letter is one byte in the first title, E9, and two in the expected name, C3 A9; the
    // second title is UTF-8 already and must not be converted again.
    const Case cases[] = {
        {"/notes/Caf\xE9.LFB", TextEncoding::Windows1252, "Caf\xC3\xA9"},
        {"/notes/\xE6\x97\xA5\xE6\x9C\xAC \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.LFB", TextEncoding::Utf8,
         "\xE6\x97\xA5\xE6\x9C\xAC \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"}, // 日本 שלום
    };
    const QtPrinting qtPrinting;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString suggested;
        QString docName;
        // The handler refers to this round's strings, which is sound because PrintTopicList()
        // below runs it before they go out of scope.
        ui.dialogs.push_back([&](QDialog* dialog) {
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
                suggested = name->text();
            if (auto* print = qobject_cast<QPrintDialog*>(dialog))
                docName = print->printer()->docName();
            return int(QDialog::Rejected);
        });
        TopicFileList topics;
        EXPECT_FALSE(PrintTopicList(nullptr, c.title, "", topics, {}, false, dir_.path().string(),
                                    c.encoding));
        EXPECT_EQ(suggested, QString::fromStdString((dir_.path() / c.name).string() + ".pdf"));
        // The job's name keeps the whole title with folder and extension, unlike the suggested
        // file, which swaps both.
        EXPECT_EQ(docName, QString::fromUtf8(std::string("/notes/") + c.name + ".LFB"));
    }
}

// A status display that counts the pumps of the running job and runs `onPump` at each.
class PumpingStatus final : public PrintStatusFactory, public PrintStatusView {
public:
    std::function<void(int pump)> onPump;
    std::vector<std::string> pageLines;
    int pumps = 0;

    // Installing returns the factory that was in place, and the destructor puts it back, so these
    // objects must be destroyed in the reverse order of their creation.
    PumpingStatus() : previous_(installPrintStatusFactory(this)) {}
    ~PumpingStatus() override { installPrintStatusFactory(previous_); }
    std::unique_ptr<PrintStatusView> create(QWidget*) override {
        // The caller owns and deletes the view it gets, while this object lives on the test's
        // stack; a small forwarding view is handed out instead.
        return std::make_unique<Forward>(*this);
    }
    void setPageLine(const std::string& text) override { pageLines.push_back(text); }
    void setPrinterLine(const std::string&) override {}
    void pumpEvents() override {
        // Counted before the callback, so the first pump is number 1.
        ++pumps;
        // Calling an empty std::function would throw.
        if (onPump)
            onPump(pumps);
    }

private:
    struct Forward final : PrintStatusView {
        explicit Forward(PumpingStatus& s) : to(s) {}
        void setPageLine(const std::string& text) override { to.setPageLine(text); }
        void setPrinterLine(const std::string& text) override { to.setPrinterLine(text); }
        void pumpEvents() override { to.pumpEvents(); }
        PumpingStatus& to;
    };
    PrintStatusFactory* previous_;
};

std::string LinesText(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "Line " + std::to_string(i) + " of a long printout\r\n";
    return text;
}

// Adds up the regular files directly in `dir`, leaving out `target`. The paths are compared as
// written, so `target` must be built from the same `dir`.
std::uintmax_t BytesBesides(const fs::path& dir, const fs::path& target) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path() != target && entry.is_regular_file())
            bytes += entry.file_size();
    return bytes;
}

// Each page is in the temporary file once it is made, so memory does not grow with the
// document; the chosen name appears only with the whole document.
TEST_F(QtPrintingTest, PagesReachTheTemporaryFileAsTheyAreMade) {
    const fs::path pdf = file("streamed.pdf");
    const PdfPrinterProvider provider(pdf.string());
    PumpingStatus status;
    std::vector<std::uintmax_t> sizes;
    bool targetSeen = false;
    status.onPump = [&](int) {
        sizes.push_back(BytesBesides(dir_.path(), pdf));
        targetSeen = targetSeen || fs::exists(pdf);
    };
    // 2400 lines at 40 to 59 a page make 41 to 60 pages, comfortably above the 30 samples required
    // next.
    ASSERT_TRUE(PrintTextBuffer(nullptr, "Streamed", LinesText(40 * 60)));
    ASSERT_GE(sizes.size(), 30u);
    EXPECT_FALSE(targetSeen);
    // Second, middle and last samples must rise. A document held in memory and written at the end
    // would show no such growth.
    EXPECT_GT(sizes[sizes.size() / 2], sizes[1]);
    EXPECT_GT(sizes.back(), sizes[sizes.size() / 2]);
    EXPECT_GE(PdfPageCount(ReadAll(pdf)), 30);
    EXPECT_EQ(BytesBesides(dir_.path(), pdf), 0u) << "the temporary file became the PDF";
}

// Cancel at any page: the message once, no PDF and no temporary file left.
TEST_F(QtPrintingTest, CancelAtAnyPageLeavesNoFile) {
    // 1800 lines at no more than 59 a page make at least 31 pages, so even the cancel at pump 30
    // falls inside the job.
    for (const int cancelAt : {1, 7, 30}) {
        const fs::path pdf = file("cancelled" + std::to_string(cancelAt) + ".pdf");
        const PdfPrinterProvider provider(pdf.string());
        PumpingStatus status;
        status.onPump = [&](int pump) {
            if (pump == cancelAt)
                CancelPrinting(nullptr);
        };
        EXPECT_FALSE(PrintTextBuffer(nullptr, "Cancelled", LinesText(30 * 60)));
        // All three rounds share the folder, so a file left by an earlier one would show up here
        // too.
        EXPECT_TRUE(fs::is_empty(dir_.path())) << "cancelled at page " << cancelAt;
    }
    ASSERT_EQ(ui.boxes.size(), 3u);
    for (const auto& box : ui.boxes)
        EXPECT_EQ(box.text, "Printing has been cancelled.");
}

// The widths the job breaks lines by are Qt's own, also where a fixed-pitch font is measured
// from its table of character advances.
TEST_F(QtPrintingTest, TextExtentsAreQtsMeasure) {
    const std::unique_ptr<PrinterDevice> device = MakePdfPrinter(file("m.pdf").string());
    ASSERT_NE(device, nullptr);
    // The height of -200 corresponds to the 200 pixel font built below for comparison.
    const PrinterDevice::FontHandle font =
        device->createFont({kPrintFontFace, -200, weight::Normal, false});
    device->selectFont(font);
    QFont qfont(QString::fromLatin1(kPrintFontFace));
    qfont.setStyleHint(QFont::TypeWriter);
    qfont.setWeight(QFont::Normal);
    qfont.setPixelSize(200);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Gives the metrics a PDF device at 1200 dots per inch to measure against, in place of the
    // screen. The buffer is declared first so that it outlives the writer.
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    const QFontMetrics metrics(qfont, &writer);
    std::string every;
    // The counter is an int because a char could not reach 256; the string holds the 224 byte
    // values from 32 to 255.
    for (int c = 32; c < 256; ++c)
        every += static_cast<char>(c);
    // The 200 equal letters bring out rounding: half a unit lost on each would add up to 100. The
    // last text has bytes such as 80 and 93 (hex), which Windows-1252 maps to characters beyond
    // Latin-1.
    for (const std::string& text : {std::string("Short one."), std::string(200, 'W'), every,
                                   std::string("caf\xe9 \x80 & \x93quoted\x94")})
        EXPECT_EQ(device->textExtent(text), metrics.horizontalAdvance(AnsiToQString(text)))
            << text;
}

} // namespace
} // namespace lfb::test
