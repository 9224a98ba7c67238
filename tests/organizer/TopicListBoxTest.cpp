// The topic list: its drawing, its shared pictures and cursors, and its mouse and keyboard
// rules, driven with real mouse and key events on a shown list.
#include "OrganizerFixture.h"

#include "resources/Images.h"

#include <QGuiApplication>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>

namespace lfb::test {
namespace {

using Names = std::vector<std::string>;
using Rows = std::vector<int>;

// A shown list of its own (no Organizer), ten topics t0 ... t9.
class TopicListTest : public ::testing::Test {
protected:
    void SetUp() override {
        list = std::make_unique<TTopicListBox>(nullptr);
        // The tests address the lines by row, 0 to 9, so they do not depend on the names.
        for (int i = 9; i >= 0; --i)
            list->AddName("t" + std::to_string(i));
        // Two lines more than needed, so the ten lines are visible without scrolling.
        list->resize(300, 12 * list->LineHeight());
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        // Each test sets up its own selection and must not inherit one from filling the list.
        list->ClearSelection();
        list->setFocus();
    }
    void TearDown() override {
        list.reset();
        // Override cursors form a stack that belongs to the whole application. A test that fails
        // in the middle of a drag could leave one there and upset the cursor checks of the next
        // test.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    QPoint At(int row) const { return list->LineRect(row).center(); }
    void Press(QPoint p, Qt::KeyboardModifiers m = {}) {
        QTest::mousePress(list->viewport(), Qt::LeftButton, m, p);
    }
    void Move(QPoint p) { QTest::mouseMove(list->viewport(), p); }
    void Release(QPoint p, Qt::KeyboardModifiers m = {}) {
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, m, p);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers m = {}) { QTest::keyClick(list.get(), key, m); }
    // Select adds to what is selected, hence the clearing first. The row selected last becomes the
    // caret.
    void SelectRows(const Rows& rows) {
        list->ClearSelection();
        for (int row : rows)
            list->Select(row);
    }
    static bool ShowsCursor(const char* name) {
        const QCursor* shown = QGuiApplication::overrideCursor();
        // Compares the pictures themselves. With no override cursor set there is nothing to
        // compare and the answer is false.
        return shown && shown->pixmap().toImage() == LoadCursor(name).pixmap().toImage();
    }

    std::unique_ptr<TTopicListBox> list;
};

// --- Mouse ---------------------------------------------------------------------------------

TEST_F(TopicListTest, AClickSelectsTheLineAloneAndOpensNothing) {
    QSignalSpy opened(list.get(), &TTopicListBox::openRequested);
    // Two other lines are selected beforehand, so the check also shows that a plain press drops
    // them.
    SelectRows({1, 2});
    Press(At(4));
    EXPECT_EQ(list->SelectedIndices(), Rows{4}) << "the press itself selects";
    EXPECT_TRUE(list->IsCaptured());
    Release(At(4));
    EXPECT_EQ(list->SelectedIndices(), Rows{4});
    EXPECT_FALSE(list->IsCaptured());
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(TopicListTest, APressBelowTheLinesSelectsNothingAndStartsNoDrag) {
    // Twenty line heights for ten lines leave empty space under the last one. The point pressed is
    // three lines below it and still inside the list.
    list->resize(300, 20 * list->LineHeight());
    SelectRows({2});
    const QPoint empty(50, list->LineRect(9).bottom() + 3 * list->LineHeight());
    Press(empty);
    EXPECT_EQ(list->SelectedCount(), 0);
    EXPECT_FALSE(list->IsCaptured());
    // 40 pixels would be far enough for a drag from a line, but a press on empty space takes no
    // capture, so nothing can start.
    Move(empty + QPoint(0, 40));
    EXPECT_FALSE(list->IsDragging());
    Release(empty + QPoint(0, 40));
}

struct SlopCase {
    QPoint moved;
    bool drags;
};

class DragSlop : public TopicListTest, public ::testing::WithParamInterface<SlopCase> {};

// Up to 20 pixels sideways and 10 up or down the press remains a click, the limits included. One
// pixel more in either direction starts the drag, so (20, 10) stays and (21, 0) drags.
TEST_P(DragSlop, ADragStartsOnlyOutsideTwentyByTenPixels) {
    const QPoint start = At(5);
    Press(start);
    Move(start + GetParam().moved);
    EXPECT_EQ(list->IsDragging(), GetParam().drags);
    EXPECT_EQ(ShowsCursor("NOTE_CURSOR"), GetParam().drags);
    Release(start + GetParam().moved);
    EXPECT_FALSE(list->IsDragging());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor is restored";
    // Dragged or not, the pressed line is still the selected one afterwards.
    EXPECT_EQ(list->SelectedIndices(), Rows{5});
}

INSTANTIATE_TEST_SUITE_P(Distances, DragSlop,
                         ::testing::Values(SlopCase{{20, 0}, false}, SlopCase{{21, 0}, true},
                                           SlopCase{{-20, 0}, false}, SlopCase{{-21, 0}, true},
                                           SlopCase{{0, 10}, false}, SlopCase{{0, 11}, true},
                                           SlopCase{{0, -10}, false}, SlopCase{{0, -11}, true},
                                           SlopCase{{20, 10}, false}),
                         [](const auto& info) {
                             // "Right21Down0Drags": the move from the press, and whether it starts
                             // a drag.
                             const QPoint m = info.param.moved;
                             // Test names cannot hold a minus sign, so the direction is put into
                             // words. Zero counts as Right and Down: (0, -11) gives
                             // "Right0Up11Drags".
                             return std::string(m.x() < 0 ? "Left" : "Right") +
                                    std::to_string(std::abs(m.x())) + (m.y() < 0 ? "Up" : "Down") +
                                    std::to_string(std::abs(m.y())) +
                                    (info.param.drags ? "Drags" : "Stays");
                         });

TEST_F(TopicListTest, DraggingNeverExtendsTheSelection) {
    Press(At(1));
    // The mouse passes over other lines with the button down, which would stretch the selection in
    // an ordinary list view. Here the moves belong to the drag.
    Move(At(3));
    Move(At(6));
    EXPECT_TRUE(list->IsDragging());
    EXPECT_EQ(list->SelectedIndices(), Rows{1});
    Release(At(6));
    EXPECT_EQ(list->SelectedIndices(), Rows{1});
}

TEST_F(TopicListTest, SeveralTopicsDragWithTheirOwnCursor) {
    // Selected with Shift: the press extends the selection and the drag carries all three.
    Press(At(2));
    // This click makes row 2 the starting point, from which the Shift press on row 4 selects 2 to
    // 4.
    Release(At(2));
    Press(At(4), Qt::ShiftModifier);
    EXPECT_EQ(list->SelectedIndices(), (Rows{2, 3, 4}));
    Move(At(7));
    EXPECT_TRUE(ShowsCursor("MULTNOTE_CURSOR"));
    Release(At(7), Qt::ShiftModifier);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The release ends the drag and must not be taken for a click that would reduce the selection
    // to one line.
    EXPECT_EQ(list->SelectedIndices(), (Rows{2, 3, 4}));
}

TEST_F(TopicListTest, APressOnOneOfSeveralSelectedLinesKeepsThemForADrag) {
    SelectRows({1, 3, 5});
    // A press on a line that is already selected cannot reduce the selection at once, since the
    // user may be about to drag the lines together. The decision waits for a move or for the
    // release.
    Press(At(3));
    EXPECT_EQ(list->SelectedIndices(), (Rows{1, 3, 5}));
    Move(At(3) + QPoint(30, 0));
    EXPECT_TRUE(ShowsCursor("MULTNOTE_CURSOR"));
    // The move of 30 pixels sideways is beyond the 20 allowed for a click, so this release ends a
    // drag and the three lines stay selected.
    Release(At(3) + QPoint(30, 0));
    EXPECT_EQ(list->SelectedIndices(), (Rows{1, 3, 5}));

    // Without a drag it was a click on that line.
    Press(At(3));
    // No drag came in between, so the reduction put off by the press happens now and leaves row 3
    // alone.
    Release(At(3));
    EXPECT_EQ(list->SelectedIndices(), Rows{3});
}

TEST_F(TopicListTest, CtrlClicksAddLinesAndADoubleClickOpens) {
    QSignalSpy opened(list.get(), &TTopicListBox::openRequested);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, At(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, At(4));
    EXPECT_EQ(list->SelectedIndices(), (Rows{1, 4}));
    EXPECT_EQ(opened.count(), 0);
    // The plain click takes the selection from rows 1 and 4 to row 6, and the double click that
    // follows emits the signal once.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, At(6));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, At(6));
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(list->SelectedIndices(), Rows{6});
}

// --- Keyboard ------------------------------------------------------------------------------

TEST_F(TopicListTest, EnterOpensAndSpaceIsIgnored) {
    QSignalSpy opened(list.get(), &TTopicListBox::openRequested);
    SelectRows({3});
    Key(Qt::Key_Return);
    // Key_Return is the main Enter key and Key_Enter the one on the number pad; both must open.
    Key(Qt::Key_Enter);
    EXPECT_EQ(opened.count(), 2);
    Key(Qt::Key_Space);
    // In a Qt view with extended selection Ctrl and Space toggle the current line, which would
    // deselect row 3 here.
    Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(list->SelectedIndices(), Rows{3});
}

struct ArrowCase {
    const char* label;
    Rows selected; // the last one is the caret
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Its last entry is also the row where the caret is expected, so it must not be empty.
    Rows after;
};

class Arrows : public TopicListTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(Arrows, FollowTheListRules) {
    SelectRows(GetParam().selected);
    Key(GetParam().key, GetParam().modifiers);
    EXPECT_EQ(list->SelectedIndices(), GetParam().after);
    EXPECT_EQ(list->currentIndex().row(), GetParam().after.back());
}

// Without Shift the step is taken from the caret and the rest of the selection is dropped: from 5
// and 6 with the caret on 6, Up gives 5 alone. At either end the caret stays where it is, yet 8
// and 9 still shrink to 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, Arrows,
    ::testing::Values(
        ArrowCase{"DownFromTwoSelectsTheLineBelowTheCaret", {1, 2}, Qt::Key_Down, {}, {3}},
        ArrowCase{"UpFromTwoSelectsTheLineAboveTheCaret", {5, 6}, Qt::Key_Up, {}, {5}},
        ArrowCase{"DownMovesOne", {4}, Qt::Key_Down, {}, {5}},
        ArrowCase{"UpOnTheFirstLineDoesNothing", {0}, Qt::Key_Up, {}, {0}},
        ArrowCase{"DownOnTheLastLineDoesNothing", {9}, Qt::Key_Down, {}, {9}},
        ArrowCase{"DownFromTwoEndingOnTheLastGoesNowhere", {8, 9}, Qt::Key_Down, {}, {9}},
        ArrowCase{"ShiftDownExtends", {4}, Qt::Key_Down, Qt::ShiftModifier, {4, 5}},
        ArrowCase{"ShiftUpOnTheFirstLinePassesThrough", {0}, Qt::Key_Up, Qt::ShiftModifier, {0}}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Shared pictures and cursors -----------------------------------------------------------

TEST(TopicListImages, AreMadeByTheFirstListAndReleasedWithTheLast) {
    // The pictures are shared by the lists of the whole program, so this holds only if no list
    // from an earlier test is still alive.
    EXPECT_FALSE(TTopicListBox::SharedImagesLoaded());
    auto first = std::make_unique<TTopicListBox>(nullptr);
    EXPECT_TRUE(TTopicListBox::SharedImagesLoaded());
    auto second = std::make_unique<TTopicListBox>(nullptr);
    // The pictures outlast the list that loaded them for as long as another list exists.
    first.reset();
    EXPECT_TRUE(TTopicListBox::SharedImagesLoaded());
    EXPECT_EQ(second->ItemBitmap("x").size(), QSize(24, 14));
    second.reset();
    EXPECT_FALSE(TTopicListBox::SharedImagesLoaded());
}

// --- Drawing -------------------------------------------------------------------------------

// Columns of `line` (x from `from`) holding a pixel darker than mid-grey.
std::pair<int, int> InkColumns(const QImage& image, const QRect& line, int from) {
    // A line without ink gives -1 for both columns.
    int first = -1, last = -1;
    for (int x = from; x <= line.right(); ++x)
        for (int y = line.top(); y <= line.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                last = x;
                // One dark pixel settles the column, so the scan goes on with the next x. The
                // first hit fixes the left edge, and each later one moves the right edge along.
                break;
            }
    return {first, last};
}

// The picture drawn at the line's corner: every opaque pixel as the bitmap has it, inverted
// when `inverted`.
bool ShowsPicture(const QImage& image, const QRect& line, const char* name, bool inverted) {
    // Converted so that each pixel carries its own alpha value, which decides below whether it is
    // compared.
    const QImage picture = LoadBitmap(name).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb want = picture.pixel(x, y);
            // Pixels that are not fully opaque let the line's background through, so their colour
            // on screen cannot be foretold from the bitmap.
            if (qAlpha(want) != 255)
                continue;
            QRgb got = image.pixel(line.left() + x, line.top() + y);
            // Inverting the pixel read from the screen a second time brings back the original: 200
            // was drawn as 55, and 255 - 55 is 200 again.
            if (inverted)
                got = qRgb(255 - qRed(got), 255 - qGreen(got), 255 - qBlue(got));
            // The mask drops the alpha byte, which need not be the same in the grabbed image and
            // in the bitmap.
            if ((got & 0xFFFFFF) != (want & 0xFFFFFF))
                return false;
        }
    return true;
}

TEST_F(OrganizerTest, LinesShowTheirPictureAndTheirTextAsItIs) {
    // An ampersand is often taken as the mark of a shortcut key and swallowed when text is drawn.
    // This name shows whether that happens.
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"a&b", "x"}, {"c", "y"}, {"d", "z"}}));
    organizer->resize(400, 300);
    organizer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(organizer));
    TTopicListBox* list = organizer->TopicList();
    OpenEditorOn(organizer, "c");
    organizer->RefreshTopicList();
    // Row 2 is "d", whose topic is not open, so the selected line must show the closed picture
    // inverted.
    SelectOnly(organizer, {2});
    list->setFocus();
    // The caret on the first line, which is not selected: no focus rectangle is drawn.
    list->selectionModel()->setCurrentIndex(list->model()->index(0, 0),
                                            QItemSelectionModel::NoUpdate);
    const QImage image = list->viewport()->grab().toImage();

    const QRect amp = list->LineRect(0), open = list->LineRect(1), selected = list->LineRect(2);
    EXPECT_TRUE(ShowsPicture(image, amp, "UNOPEN_NOTE", false));
    EXPECT_TRUE(ShowsPicture(image, open, "OPEN_NOTE", false));
    EXPECT_TRUE(ShowsPicture(image, selected, "UNOPEN_NOTE", true));

    // "a&b" is drawn whole, from 20 pixels in: its ink is as wide as the three letters.
    const auto [first, last] = InkColumns(image, amp, TBitmapListBox::kPictureWidth);
    const int width = list->fontMetrics().horizontalAdvance(QStringLiteral("a&b"));
    EXPECT_GE(first, amp.left() + TBitmapListBox::kTextOffset);
    // The advance width includes the thin margins around the letters and the ink does not, so the
    // two may differ by a few pixels.
    EXPECT_NEAR(last - (amp.left() + TBitmapListBox::kTextOffset), width, 3);
    // Confirms that the ampersand adds width at all, without which the comparison above could not
    // tell "a&b" from "ab".
    EXPECT_GT(width, list->fontMetrics().horizontalAdvance(QStringLiteral("ab")));

    // Past the text, the plain line is the list's base colour up to its edge, border rows
    // included; the selected line is its inverse.
    const QColor base = list->palette().color(QPalette::Base);
    const int right = list->viewport()->width() - 1;
    // The top and bottom rows are where a border or a focus rectangle would show.
    for (int y : {amp.top(), amp.bottom()}) {
        EXPECT_EQ(image.pixelColor(right, y), base) << y;
        EXPECT_EQ(image.pixelColor(amp.left() + 100, y), base) << y;
    }
    // Each channel is subtracted from 255, so a white base of 255 appears as 0 on the selected
    // line.
    EXPECT_EQ(image.pixelColor(right, selected.center().y()),
              QColor(255 - base.red(), 255 - base.green(), 255 - base.blue()));
    EXPECT_EQ(selected.right(), right) << "the whole line is inverted";
}

TEST_F(OrganizerTest, AnEditorOpenedLaterShowsOnTheNextDrawing) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"a", "x"}}));
    organizer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(organizer));
    TTopicListBox* list = organizer->TopicList();
    // A selected line would be drawn inverted, and the comparisons below expect the plain picture.
    list->ClearSelection();
    // Each call draws the list anew. The picture must therefore follow the editor's state at that
    // moment, without a call to RefreshTopicList in between.
    auto grabLine = [&] { return list->viewport()->grab().toImage(); };
    EXPECT_TRUE(ShowsPicture(grabLine(), list->LineRect(0), "UNOPEN_NOTE", false));
    FakeEditor* editor = OpenEditorOn(organizer, "a");
    EXPECT_TRUE(ShowsPicture(grabLine(), list->LineRect(0), "OPEN_NOTE", false));
    delete editor;
    EXPECT_TRUE(ShowsPicture(grabLine(), list->LineRect(0), "UNOPEN_NOTE", false));
}

TEST_F(OrganizerTest, LongNamesScrollSideways) {
    TOrganizer* organizer = Open(WriteNotebook("A.LFB", {{"a", "x"}}));
    organizer->resize(400, 300);
    organizer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(organizer));
    TTopicListBox* list = organizer->TopicList();
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    const std::string longName(200, 'W');
    // The row is kept because the list chooses the place itself and RemoveAt needs it again.
    const int at = list->AddName(longName);
    // The scroll range is brought up to date in the event loop, so it cannot be read straight
    // after the change.
    QCoreApplication::processEvents();
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
    list->RemoveAt(at);
    QCoreApplication::processEvents();
    // Removing the longest name has to shrink the range again, not just stop it from growing.
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace lfb::test
