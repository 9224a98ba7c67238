/*
 * Drives the message box, the file, input and search dialogs, the Ui object and the caption
 * fitting through key presses, clicks and direct calls, then reads back what the widgets show and
 * return. Dialogs are opened with show() instead of a nested event loop, so a test can send a key
 * and look at the outcome in its next statement. Results are read while the dialog object still
 * exists. The cursor is state of the whole application, so the Ui test takes its override off
 * again before it ends.
 */
#include "platform/qt/AnsiText.h"
#include "platform/qt/CaptionFit.h"
#include "platform/qt/FileDialog.h"
#include "platform/qt/FindDialog.h"
#include "platform/qt/InputLineDialog.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/QtUi.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace lfb {
namespace {

TEST(AnsiText, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // Byte 0 is left out, so there are 255 bytes; a size of 255 afterwards shows that each byte
    // became exactly one QChar.
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const QString shown = AnsiToQString(all);
    EXPECT_EQ(shown.size(), 255);
    EXPECT_EQ(QStringToAnsi(shown), all);
    EXPECT_EQ(AnsiToQString("\x80\x93\x9f\x81"), QString::fromUtf8("\u20ac\u201c\u0178\u0081"));
    // The string conversion puts a question mark in place of a character that Windows-1252 lacks,
    // so this direction can lose text without reporting it.
    EXPECT_EQ(QStringToAnsi(QString::fromUtf8("\u4e00")), "?");
}

struct BoxCase {
    unsigned style;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// The icon follows the style and not its name: box::Error shows the Warning icon, and both styles
// that ask something show the Question icon.
TEST(StyledMessageBox, StyleChoosesIconAndButtons) {
    const BoxCase cases[] = {
        {box::Plain, QMessageBox::NoIcon, QMessageBox::Ok},
        {box::Error, QMessageBox::Warning, QMessageBox::Ok},
        {box::Information, QMessageBox::Information, QMessageBox::Ok},
        {box::YesNoCancel, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
        {box::YesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
    };
    for (const BoxCase& c : cases) {
        StyledMessageBox b(nullptr, QStringLiteral("Title"), QStringLiteral("Text"), c.style);
        EXPECT_EQ(b.icon(), c.icon) << c.style;
        EXPECT_EQ(b.standardButtons(), c.buttons) << c.style;
        EXPECT_EQ(b.windowTitle(), QStringLiteral("Title"));
    }
}

// Sends one key to a freshly shown box and returns its answer. Visibility has to be read before
// the return, because the box is destroyed there; callers that don't need it leave the pointer
// null.
Answer AnswerOnKey(unsigned style, Qt::Key key, bool* stillShown = nullptr) {
    StyledMessageBox b(nullptr, QStringLiteral("Title"), QStringLiteral("Text"), style);
    b.show();
    QTest::keyClick(&b, key);
    if (stillShown)
        *stillShown = b.isVisible();
    return b.Result();
}

TEST(StyledMessageBox, EscapeAndButtons) {
    EXPECT_EQ(AnswerOnKey(box::YesNoCancel, Qt::Key_Escape), Answer::Cancel);
    EXPECT_EQ(AnswerOnKey(box::Error, Qt::Key_Escape), Answer::Ok);
    EXPECT_EQ(AnswerOnKey(box::YesNoCancel, Qt::Key_Return), Answer::Yes); // the default
    bool shown = false;
    AnswerOnKey(box::YesNo, Qt::Key_Escape, &shown);
    EXPECT_TRUE(shown); // a Yes/No box has no answer for Escape

    // This box is built here and not through AnswerOnKey because the test needs the button itself
    // to click.
    StyledMessageBox b(nullptr, QStringLiteral("T"), QStringLiteral("X"), box::YesNoCancel);
    b.show();
    b.button(QMessageBox::No)->click();
    EXPECT_EQ(b.Result(), Answer::No);
}

TEST(RequestFileDialog, ARejectedNameKeepsTheDialogOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The files must exist on disk, since the dialog is in ExistingFile mode and would not accept
    // a name that leads nowhere.
    for (const char* name : {"notes.TXT", "book.LFB"})
        std::ofstream(dir.filePath(QString::fromLatin1(name)).toStdString()) << "x";
    std::vector<std::string> checked;
    FileRequest request;
    request.kind = FileRequest::Kind::Open;
    request.title = "Open a LeafBook File";
    request.filterDescription = "LeafBooks Files (*.LFB)";
    request.filterPattern = "*.LFB";
    request.initialName = "*.LFB";
    request.defaultExtension = "LFB";
    request.flags = 0x9024;
    // Records each path it is asked about, so the test can tell how often and in which order names
    // were checked. The size test comes first because size() - 4 would wrap around for a shorter
    // path. The comparison is case-sensitive: "notes.TXT" is refused and "book.LFB" passes.
    request.accept = [&](const std::string& path) {
        checked.push_back(path);
        return path.size() >= 4 && path.compare(path.size() - 4, 4, ".LFB") == 0;
    };
    RequestFileDialog dialog(request);
    dialog.setDirectory(dir.path());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open a LeafBook File"));
    EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("LeafBooks Files (*.LFB)")});
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("LFB"));
    // A request without a default extension (Merge) gets none from its filter.
    FileRequest merge = request;
    merge.defaultExtension.clear();
    EXPECT_TRUE(RequestFileDialog(merge).defaultSuffix().isEmpty());
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    dialog.show();
    // "fileNameEdit" is the object name Qt gives the name field of its own file dialog. A native
    // dialog has no such child widget, so this lookup depends on the Qt one being used.
    QLineEdit* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameField, nullptr);
    EXPECT_EQ(nameField->text(), QStringLiteral("*.LFB"));

    // A pattern confirmed in the name field filters the list; it names no file to check.
    nameField->setText(QStringLiteral("*.TXT"));
    QTest::keyClick(nameField, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("*.TXT")});
    EXPECT_TRUE(checked.empty());

    dialog.selectFile(dir.filePath(QStringLiteral("notes.TXT")));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    // A result of 0 together with a visible dialog means that accept() was stopped before the
    // dialog finished.
    EXPECT_EQ(dialog.result(), 0);

    dialog.selectFile(dir.filePath(QStringLiteral("book.LFB")));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenPath(), dir.filePath(QStringLiteral("book.LFB")).toStdString());
    // One entry for each of the two accept() calls; the pattern typed before them added none.
    ASSERT_EQ(checked.size(), 2u);
    EXPECT_EQ(checked[0], dir.filePath(QStringLiteral("notes.TXT")).toStdString());
}

TEST(RequestFileDialog, SaveDialogsLeaveTheOverwriteQuestionToTheProgram) {
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.filterDescription = "Leafbook Files";
    request.filterPattern = "*.LFB";
    request.initialName = "NOTES.LFB";
    request.flags = 0x8824;
    // The description here has no pattern in it, so the filter gets " (*.LFB)" appended. In the
    // test above the description already ends in the pattern and is used unchanged.
    EXPECT_EQ(RequestFileDialog::NameFilter(request), QStringLiteral("Leafbook Files (*.LFB)"));
    RequestFileDialog dialog(request);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
}

TEST(InputLineDialog, TheFieldTakesAtMostTheLimit) {
    InputLineDialog dialog(nullptr, QStringLiteral("Add A Topic"),
                           QStringLiteral("Enter Topic Name"), QStringLiteral("old"), 5);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add A Topic"));
    EXPECT_EQ(dialog.Text(), QStringLiteral("old"));
    EXPECT_EQ(dialog.Field()->maxLength(), 5);
    dialog.show();
    // The field starts with "old", which would take three of the five places, so it is emptied
    // before typing. Of the eight letters typed, the first five stay.
    dialog.Field()->clear();
    QTest::keyClicks(dialog.Field(), QStringLiteral("abcdefgh"));
    EXPECT_EQ(dialog.Text(), QStringLiteral("abcde"));
    // Searches for the prompt inside the label text instead of comparing the whole, so the label
    // may hold more than the prompt.
    EXPECT_NE(dialog.findChild<QLabel*>()->text().indexOf(QStringLiteral("Enter Topic Name")), -1);
}

TEST(FindDialog, CaptionFieldsAndResults) {
    FindDialog dialog(nullptr, "topic", true);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Search"));
    EXPECT_EQ(dialog.CaseBox()->text(), QStringLiteral("Case &Sensitive"));
    EXPECT_EQ(dialog.findChild<QLabel*>()->text(), QStringLiteral("Search &for:"));
    EXPECT_EQ(dialog.TextField()->maxLength(), kFindTextLimit);
    EXPECT_EQ(dialog.Text(), "topic");
    EXPECT_TRUE(dialog.CaseSensitive());
    dialog.show();
    dialog.TextField()->setText(QString::fromUtf8("caf\u00e9"));
    // Space toggles the focusable check box, which began checked, so the dialog must now report
    // false. Text() gives the search text as Windows-1252 bytes: the two UTF-8 bytes of é come
    // back as the single byte E9.
    QTest::keyClick(dialog.CaseBox(), Qt::Key_Space);
    EXPECT_EQ(dialog.Text(), "caf\xe9");
    EXPECT_FALSE(dialog.CaseSensitive());
}

TEST(QtUi, BusyCursorAndFrameEnabling) {
    QtUi ui;
    // Constructing a QtUi also makes it the object that lfb::ui() returns.
    EXPECT_EQ(&lfb::ui(), &ui);
    QWidget frame;
    ui.SetFrame(&frame);
    ui.enableFrame(false);
    EXPECT_FALSE(frame.isEnabled());
    ui.enableFrame(true);
    EXPECT_TRUE(frame.isEnabled());
    ui.setBusyCursor(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui.setBusyCursor(false);
    // Qt keeps override cursors on a stack, and a null pointer means that the stack is empty
    // again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ui.setBusyCursor(false); // nothing to restore: no harm
    ui.flushPaints(nullptr);
}

// A dialog narrower than its caption is widened, its placed contents kept centred; a box
// gets a minimum width. Short captions change nothing.
TEST(CaptionFit, NarrowDialogsGrowForTheirCaption) {
    QDialog placed;
    placed.setWindowTitle(QStringLiteral("Insert a Jump or Reference, and a few words more"));
    placed.setFixedSize(150, 100);
    QPushButton button(QStringLiteral("Ok"), &placed);
    button.setGeometry(50, 60, 50, 24);
    // Makes sure the caption really is too long at this width; otherwise the checks after
    // FitCaption would prove nothing.
    ASSERT_GT(CaptionShortfall(placed), 0);
    FitCaption(placed);
    EXPECT_EQ(CaptionShortfall(placed), 0);
    EXPECT_GT(placed.width(), 150);
    // The button began with its centre near 75, half of the old width of 150. It has to be near
    // half of the new width too, and the 2 pixels allow for integer rounding.
    EXPECT_NEAR(button.geometry().center().x(), placed.width() / 2, 2);

    QDialog small;
    small.setWindowTitle(QStringLiteral("Search"));
    small.setFixedSize(300, 100);
    FitCaption(small);
    EXPECT_EQ(small.width(), 300);

    StyledMessageBox box(nullptr, QStringLiteral("Find error, with a longer caption than text"),
                         QStringLiteral("\"x\" not found."), box::Error);
    FitCaption(box);
    // QMessageBox works out its size again when it is shown, so the caption is measured only after
    // show(); a width that did not survive that step would fail here.
    box.show();
    EXPECT_EQ(CaptionShortfall(box), 0);
}

} // namespace
} // namespace lfb
