/*
 * Checks the shell's small helpers one at a time: frame placement, the scrambled caption, internal
 * error texts, file names, fonts and key strokes. There is no shared fixture; most tests feed a
 * table of inputs to a function and compare what it returns. The error box test goes through
 * ScriptedUi, which records the box for the test to read. The font tests measure with the fonts of
 * the machine they run on, so they check limits and relations instead of fixed sizes.
 */
#include "shell/ChildHelpers.h"
#include "shell/FrameCaption.h"
#include "shell/InternalError.h"
#include "shell/KeyboardAccelerators.h"
#include "shell/MdiApp.h"
#include "messages/Messages.h"

#include "ScriptedUi.h"

#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace lfb {
namespace {

TEST(ScreenRule, SmallScreensGetAMaximizedFrame) {
    // The limit itself counts as small: 480 is still maximized and 481 is the first height that
    // gets the 640 by 480 window at the origin.
    for (int h : {0, 200, 479, 480}) {
        EXPECT_TRUE(ChooseFramePlacement(h).maximized) << h;
    }
    for (int h : {481, 600, 768, 2160}) {
        const FramePlacement p = ChooseFramePlacement(h);
        EXPECT_FALSE(p.maximized) << h;
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(p.width, 640);
        EXPECT_EQ(p.height, 480);
    }
}

TEST(Caption, UnscrambleRestoresWhatWasScrambled) {
    EXPECT_STREQ(FrameCaption(), "LeafBooks");
    // Scrambled at compile time. The bytes 0x7f, 0x80 and 0xff are there because they lie at the
    // edges of signed and unsigned char, where the arithmetic could go wrong.
    static constexpr auto kStored = ScrambleText("A caption, with ~ bytes \x7f\x80\xff!");
    EXPECT_NE(std::string(kStored.bytes.data()), "A caption, with ~ bytes \x7f\x80\xff!");
    EXPECT_STREQ(UnscrambleText(kStored.bytes.data()), "A caption, with ~ bytes \x7f\x80\xff!");
    // The stored form is not the caption in the clear.
    static constexpr auto kCaption = ScrambleText("LeafBooks");
    EXPECT_EQ(std::string_view(kCaption.bytes.data()).find("Leaf"), std::string_view::npos);
}

TEST(Caption, UnscrambleKeepsAtMostEightyCharacters) {
    std::string longText(100, static_cast<char>('a' + kScrambleKey));
    // Unscrambling a text longer than 80 characters stops at 80.
    EXPECT_EQ(std::strlen(UnscrambleText(longText.c_str())), kCaptionLimit);
}

TEST(InternalError, CodesHaveTheirTexts) {
    const std::pair<int, const char*> texts[] = {
        {-1, "Invalid child window"},
        {-2, "Invalid client window"},
        {-3, "Invalid main window"},
        {-4, "Invalid module"},
        {-5, "Invalid window"},
        {-6, "Out of memory"},
        {-7, "Unable to open internal file"},
    };
    for (const auto& [code, text] : texts)
        EXPECT_STREQ(InternalErrorText(code), text) << code;
    // -8 and 0 are the neighbours of the table's two ends, -7 and -1, so an index that is off by
    // one shows up here.
    EXPECT_STREQ(InternalErrorText(-8), "Unknown error");
    EXPECT_STREQ(InternalErrorText(0), "Unknown error");
}

TEST(InternalError, TheBoxNamesTheCodeAndTheApplication) {
    // Declared before the application, so it is in place when Error reports and outlives app.
    test::ScriptedUi ui;
    MDIApp app("");
    app.Error(-6);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "LeafBook Internal Error : Out of memory (MDIApp)\n"
                                "Please try to save your work and exit !");
    EXPECT_EQ(ui.boxes[0].title, "LeafBooks Error");
    EXPECT_EQ(ui.boxes[0].style, box::Error);
    EXPECT_EQ(MDIApp::Instance(), &app);
}

TEST(ChildHelpers, FileNamePartIsTheLastElement) {
    // A slash, a backslash and a colon each end the folder part, so "C:A.TXT" gives "A.TXT". A
    // path that ends in a separator has an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"NOTES.LFB", "NOTES.LFB"},
        {"/home/u/books/NOTES.LFB", "NOTES.LFB"},
        {"C:\\A", "A"},
        {"C:A.TXT", "A.TXT"},
        {"dir/", ""},
        {"a.long-name.notebook", "a.long-name.notebook"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(FileNamePart(path), name) << path;
}

TEST(ChildHelpers, FileExistsForFilesAndDirectories) {
    const auto dir = std::filesystem::temp_directory_path();
    EXPECT_TRUE(FileExists(dir.string()));
    // The folder exists, so only the missing last element can make this false.
    EXPECT_FALSE(FileExists((dir / "no-such-leafbooks-file.LFB").string()));
    EXPECT_FALSE(FileExists(""));
}

TEST(ChildHelpers, PointFontsFollowTheDisplayResolution) {
    // A point is 1/72 inch, so pixels are points * dpi / 72, rounded to nearest: 10 * 96 / 72 =
    // 13.33 gives 13, and 3 * 84 / 72 = 3.5 gives 4.
    EXPECT_EQ(PointsToPixels(10, 96), 13); // 13.33
    EXPECT_EQ(PointsToPixels(15, 96), 20);
    EXPECT_EQ(PointsToPixels(9, 96), 12);
    EXPECT_EQ(PointsToPixels(3, 84), 4); // 3.5 rounds up
    // Widgets and font metrics need a QApplication to exist already.
    QWidget window;
    const auto font = CreatePointFont(&window, "Fixedsys", 15, 500);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->family(), QStringLiteral("Fixedsys"));
    // Computed from the window's own resolution, so the check holds on displays that are not 96
    // dpi.
    EXPECT_EQ(font->pixelSize(), PointsToPixels(15, window.logicalDpiY()));
    EXPECT_EQ(font->weight(), QFont::Medium);
    EXPECT_FALSE(font->italic());
    EXPECT_FALSE(CreatePointFont(&window, "", 10, 500).has_value());
}

// The largest size whose cell fits: one pixel more would not, at 96 dpi and at twice that.
TEST(ChildHelpers, AFontFitsTheLargestSizeIntoACell) {
    for (const QSize cell : {QSize(8, 15), QSize(16, 30)}) {
        SCOPED_TRACE(cell.width());
        QFont asked(QStringLiteral("Fixedsys"));
        // If the family is not installed, the hint and the fixed pitch steer Qt to a similar font,
        // where the width of an M stands for any column.
        asked.setStyleHint(QFont::TypeWriter);
        asked.setFixedPitch(true);
        // Three times the cell height, 45 pixels for the 15-pixel cell, is too large on purpose,
        // so the fit has to shrink it.
        asked.setPixelSize(cell.height() * 3);
        const QFont fitted = FitFontToCell(asked, cell);
        const QFontMetrics metrics(fitted);
        EXPECT_LE(metrics.horizontalAdvance(QLatin1Char('M')), cell.width());
        EXPECT_LE(metrics.height(), cell.height());
        QFont larger = fitted;
        larger.setPixelSize(fitted.pixelSize() + 1);
        const QFontMetrics more(larger);
        // Breaking one limit is enough: the size may be held back by the width or by the height,
        // depending on the font.
        EXPECT_TRUE(more.horizontalAdvance(QLatin1Char('M')) > cell.width() ||
                    more.height() > cell.height());
    }
    QFont small(QStringLiteral("Fixedsys"));
    small.setPixelSize(9);
    EXPECT_EQ(FitFontToCell(small, QSize(100, 100)).pixelSize(), 9) << "never larger than asked";
}

TEST(KeyStrokes, KeyPressesBecomeTableStrokes) {
    KeyStroke s = StrokeOf(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(s.virtualKey, 'R');
    EXPECT_EQ(s.modifiers, keymod::Control);
    // Control with a letter gives the control character: 'R' is 0x52, and its low five bits are
    // 0x12.
    EXPECT_EQ(s.character, 0x12);
    s = StrokeOf(Qt::Key_X, Qt::AltModifier);
    // With Alt the letter itself is kept, in lower case unless Shift is held too.
    EXPECT_EQ(s.character, 'x');
    EXPECT_EQ(s.modifiers, keymod::Alt);
    EXPECT_EQ(StrokeOf(Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier).character, 'X');
    // Control and Alt together produce no character, like the function keys below, so such a
    // stroke can be matched only by its virtual key.
    EXPECT_EQ(StrokeOf(Qt::Key_R, Qt::ControlModifier | Qt::AltModifier).character, 0);
    s = StrokeOf(Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(s.virtualKey, vk::F12);
    EXPECT_EQ(s.modifiers, keymod::Control | keymod::Shift);
    EXPECT_EQ(s.character, 0);
    EXPECT_EQ(StrokeOf(Qt::Key_Insert, {}).virtualKey, vk::Insert);
    EXPECT_EQ(StrokeOf(Qt::Key_Backspace, Qt::AltModifier).virtualKey, vk::Back);
}

} // namespace
} // namespace lfb
