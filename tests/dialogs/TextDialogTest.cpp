// The text display dialog: what it loads, what it refuses, and what "Print..." prints.
#include "dialogs/TextDialog.h"
#include "RecordingPrinter.h"
#include "ScriptedUi.h"
#include "TempDir.h"
#include "printing/PrintStatus.h"
#include "printing/Printout.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Puts TTextDialog through real files and checks its status, text, caption, result and printout. A
// typical test writes bytes with writeFile, builds the dialog and calls run(), which shows it
// through the scripted Ui and returns while it is still open, so that the test can go on to click
// and type in it. SetUpTestSuite calls this function first, because no widget can exist without a
// QApplication. The printing tests add a recording printer, and one of them also swaps the status
// display for one that presses a button in the middle of the job.
void EnsureApplication() {
    // QApplication keeps referring to argc and argv after its constructor returns, so they are
    // static to live as long as it does.
    static int argc = 1;
    static char name[] = "dialogs_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv); // lives for the whole run
}

// A status display that clicks `button` the first time the job handles events.
class PressOnPump final : public PrintStatusFactory {
public:
    explicit PressOnPump(QPushButton* button) : button_(button) {}
    std::unique_ptr<PrintStatusView> create(QWidget*) override {
        return std::make_unique<View>(button_);
    }
    bool pressed() const { return button_ == nullptr; }

private:
    // Refers to the factory's own pointer instead of copying it: clearing it here is what turns
    // pressed() true, and a later view finds nothing left to press. The factory must outlive its
    // views.
    struct View final : PrintStatusView {
        explicit View(QPushButton*& button) : button(button) {}
        void setPageLine(const std::string&) override {}
        void setPrinterLine(const std::string&) override {}
        void pumpEvents() override {
            // The pointer is cleared before the click, so if the click leads to another
            // pumpEvents, that nested call finds null and does not click again.
            if (QPushButton* b = std::exchange(button, nullptr))
                QTest::mouseClick(b, Qt::LeftButton);
        }
        QPushButton*& button;
    };
    QPushButton* button_;
};

class TextDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    // The name is fixed, so a second call in one test replaces the first file. Binary mode keeps
    // "\r\n" and bytes above 127 exactly as given.
    std::string writeFile(const std::string& bytes) {
        const fs::path path = dir_.path() / "RESULT.TXT";
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Runs the dialog the way the program does, through the Ui, and returns its result.
    int run(TTextDialog& dialog) {
        // Queued before runDialog, which uses it in place of a modal loop. It returns result() at
        // once, so the dialog stays open unless it closed itself while being shown.
        ui.dialogs.push_back([](QDialog* d) {
            d->show();
            QCoreApplication::processEvents();
            return d->result();
        });
        return lfb::ui().runDialog(&dialog);
    }

    ScriptedUi ui;
    TempDir dir_;
};

TEST_F(TextDialogTest, ShowsFileOfLargestSizeWhole) {
    std::string text;
    while (text.size() < TTextDialog::kLargestFile)
        text += "line of the compiler log\r\n";
    // The loop may overshoot, so the cut makes the text exactly kLargestFile bytes, the last size
    // that is accepted.
    text.resize(TTextDialog::kLargestFile);
    TTextDialog dialog(nullptr, "Help Compilation Results : X.HPJ", writeFile(text));
    ASSERT_EQ(dialog.status(), 0);
    run(dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.shownText(), text);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Help Compilation Results : X.HPJ"));
    // shownText() keeps the file's "\r\n", while the box holds "\n" alone: 24 characters and one
    // line end make 25.
    EXPECT_EQ(dialog.textBox()->toPlainText().toStdString().substr(0, 25),
              "line of the compiler log\n");
    EXPECT_EQ(dialog.textBox()->textCursor().position(), 0);
    EXPECT_FALSE(dialog.textBox()->textCursor().hasSelection());
    EXPECT_THAT(ui.boxes, IsEmpty());
}

// A compiler's log names files in the file system's UTF-8 and may hold Windows-1252 text;
// the caption names the log's path. Every character shows.
TEST_F(TextDialogTest, ShowsUtf8NamesAndWindows1252TextOfALog) {
    // The literal is split before "d" because a hex escape takes every hex digit after it, and
    // "\xB3d" would be read as one escape.
    const std::string log = "Error 1230: File '/tmp/\xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x97\xA5.RTF' not "
                            "found.\r\nWarning: topic 'Caf\xE9' \x80\r\n";
    TTextDialog dialog(nullptr, "Help Compilation Results : \xE6\x97\xA5\xE6\x9C\xAC.LOG",
                       writeFile(log));
    ASSERT_EQ(dialog.status(), 0);
    run(dialog);
    // The name's UTF-8 sequences stay whole, while the lone bytes E9 and 80, which are not valid
    // UTF-8 here, are read as Windows-1252: U+00E9 and U+20AC.
    EXPECT_EQ(dialog.textBox()->toPlainText(),
              QString::fromUtf8("Error 1230: File '/tmp/\xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x97\xA5.RTF' not "
                                "found.\nWarning: topic 'Caf\xC3\xA9' \xE2\x82\xAC\n"));
    EXPECT_EQ(dialog.windowTitle(),
              QString::fromUtf8("Help Compilation Results : \xE6\x97\xA5\xE6\x9C\xAC.LOG"));
}

TEST_F(TextDialogTest, RefusedSizesGiveMessage6AndCloseWithCancel) {
    // The two sizes just outside the accepted range, which runs from 1 byte to kLargestFile.
    for (const std::size_t size : {std::size_t{0}, TTextDialog::kLargestFile + 1}) {
        ui.boxes.clear();
        const std::string path = writeFile(std::string(size, 'x'));
        TTextDialog dialog(nullptr, "Results", path);
        // The file exists, so construction succeeds; its size is refused only when the dialog
        // runs.
        ASSERT_EQ(dialog.status(), 0);
        run(dialog);
        EXPECT_FALSE(dialog.isVisible()) << size;
        EXPECT_EQ(dialog.result(), TTextDialog::kCancelId);
        EXPECT_THAT(ui.texts(), ElementsAre("Unable to read file \"" + path +
                                            "\" from disk. Possibly too large a file."));
        EXPECT_TRUE(dialog.textBox()->toPlainText().isEmpty());
    }
}

TEST_F(TextDialogTest, MissingFileMakesDialogInvalid) {
    // Never run: the constructor alone finds that the file is missing, and it reports this by
    // status, without a message box.
    TTextDialog dialog(nullptr, "Results", (dir_.path() / "none.txt").string());
    EXPECT_EQ(dialog.status(), TTextDialog::kStatusNoFile);
    EXPECT_THAT(ui.boxes, IsEmpty());
}

TEST_F(TextDialogTest, CaptionCutTo59) {
    const std::string caption(70, 'C');
    TTextDialog dialog(nullptr, caption, writeFile("text"));
    run(dialog);
    EXPECT_EQ(dialog.windowTitle().toStdString(), std::string(59, 'C'));
    // 59 characters, not bytes: a path's letters are never cut in half.
    std::string cjk;
    // 70 characters of three bytes each. A cut at 59 bytes would leave 19 whole characters and two
    // bytes of the next.
    for (int i = 0; i < 70; ++i)
        cjk += "\xE6\x97\xA5";
    TTextDialog wide(nullptr, cjk, writeFile("text"));
    run(wide);
    EXPECT_EQ(wide.windowTitle(), QString(59, QChar(0x65E5)));
}

TEST_F(TextDialogTest, TextBoxAcceptsNoTyping) {
    TTextDialog dialog(nullptr, "Results", writeFile("fixed\r\n"));
    run(dialog);
    dialog.textBox()->setFocus();
    QTest::keyClicks(dialog.textBox(), QStringLiteral("typed"));
    // The caret is before the text, so Delete would take the "f" if the box accepted edits.
    QTest::keyClick(dialog.textBox(), Qt::Key_Delete);
    EXPECT_EQ(dialog.textBox()->toPlainText(), QStringLiteral("fixed\n"));
    EXPECT_TRUE(dialog.textBox()->isReadOnly());
}

TEST_F(TextDialogTest, OkClosesWithOk) {
    TTextDialog dialog(nullptr, "Results", writeFile("text"));
    run(dialog);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    // Read from the dialog, since run() returned its value before the click.
    EXPECT_EQ(dialog.result(), TTextDialog::kOkId);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(TextDialogTest, PrintPrintsExactlyTheShownTextWithBareNumbers) {
    RecordingPrinterProvider printers;
    TTextDialog dialog(nullptr, std::string(40, 'R') + " results",
                       writeFile("Error 1\r\n\r\n\tline & tab\r\n"));
    run(dialog);
    QTest::mouseClick(dialog.printButton(), Qt::LeftButton);

    EXPECT_EQ(printers.dialogOwners, std::vector<QWidget*>{&dialog});
    // The caption has 48 characters; the print job is named by the first 31.
    EXPECT_TRUE(printers.log.has("startDoc " + std::string(31, 'R')));
    std::vector<std::pair<std::string, int>> lines;
    for (const DrawCall& d : printers.log.draws)
        lines.emplace_back(d.text, d.y);
    // The fake printer's first body line is at 200, lines 50 apart, the footer at 2925.
    EXPECT_THAT(lines, ElementsAre(std::pair<std::string, int>{"Error 1", 200},
                                   std::pair<std::string, int>{"\tline & tab", 300},
                                   std::pair<std::string, int>{"1", 2925}));
    EXPECT_TRUE(dialog.isVisible()); // stays open after printing
}

TEST_F(TextDialogTest, SecondPrintDuringJobStartsNothing) {
    RecordingPrinterProvider printers;
    std::string text;
    // Between 200 and the footer at 2925 there is room for at most 55 lines, 50 apart. Two pages
    // hold no more than 110, so 120 lines need a third.
    for (int i = 0; i < 120; ++i)
        text += "line\r\n";
    TTextDialog dialog(nullptr, "Results", writeFile(text));
    run(dialog);

    // While the job lets the application handle its events, the user presses "Print..."
    // again.
    PressOnPump pressAgain(dialog.printButton());
    PrintStatusFactory* previous = installPrintStatusFactory(&pressAgain);

    QTest::mouseClick(dialog.printButton(), Qt::LeftButton);
    // Put back before the checks, because pressAgain is a local and must not stay installed after
    // the test.
    installPrintStatusFactory(previous);
    EXPECT_TRUE(pressAgain.pressed());
    EXPECT_EQ(printers.dialogsShown, 1);
    // Three pages are one job's worth; a second job would have added its own.
    EXPECT_EQ(printers.log.pagesStarted(), 3);
    EXPECT_FALSE(TPrintout::JobRunning());
}

} // namespace
} // namespace lfb::test
