// Dragging topics out of an Organizer's list in a shown frame, with real mouse events: where
// the button comes up decides who receives the topics, and the receiver runs to its end
// before the release returns.
#include "OrganizerFixture.h"

#include "DummyChild.h"
#include "organizer/OrganizerFactory.h"
#include "organizer/TopicDropTarget.h"
#include "shell/OrganizerFrame.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

namespace lfb::test {
namespace {

using Names = std::vector<std::string>;

// A topic editor as far as a drop sees one: a child window with an edit control, recording
// each drop as it runs and asking a question, as real receivers may.
class DropRecordingEditor : public RVMDIChild, public TopicDropTarget {
public:
    explicit DropRecordingEditor(TOrganizerFrame* frame) : RVMDIChild(frame, "editor") {
        kind_ = KindTopicEditor;
        // The edit control covers the child window completely, so the widget under the mouse is
        // never the editor itself. The drop has to be traced from there up to the child window.
        edit = new QPlainTextEdit(this);
        edit->setGeometry(0, 0, 280, 160);
        resize(280, 160);
    }
    void DropTopics(TTopicListBox& source) override {
        // The state is read before the question is asked, so it shows what the receiver finds on
        // entry: the selected names, whether the drag cursor is gone, and whether the source still
        // believes it is dragging.
        Drop drop{source.SelectedNames(), QApplication::overrideCursor() == nullptr,
                  source.IsDragging(), false};
        // A box shown by the receiver runs inside the drop.
        AskYesNoCancel("LeafBooks", "Insert?");
        // Set after the question has returned and recorded last, so an entry in drops means that
        // the receiver ran to its end.
        drop.finished = true;
        drops.push_back(drop);
    }

    struct Drop {
        Names names;
        bool cursorRestored;
        bool sourceDragging;
        bool finished;
    };
    std::vector<Drop> drops;
    QPlainTextEdit* edit;
};

class TopicDragDrop : public OrganizerTest {
protected:
    void SetUp() override {
        OrganizerTest::SetUp();
        // The organizers opened in this frame get their editors from the same factory as the rest
        // of the fixture.
        frame = std::make_unique<TOrganizerFrame>(
            "LeafBooks", FrameWindows{.organizer = OrganizerFactoryFor(editorFactory),
                                      .aboutBox = {},
                                      .textViewer = {}});
        // Within the offscreen platform's screen of 800 x 600.
        frame->setGeometry(0, 0, 790, 590);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));

        WriteNotebook("A.LFB", {{"a", "1"}, {"b", "2"}, {"c", "3"}});
        WriteNotebook("B.LFB", {{"x", "9"}});
        source = OpenInFrame("A.LFB");
        target = OpenInFrame("B.LFB");
        ASSERT_TRUE(source && target);
        viewer = new DummyChild(frame.get(), KindTextViewer, "TextViewMenu", "viewer");
        ASSERT_TRUE(frame->MakePendingChild(viewer));
        editor = new DropRecordingEditor(frame.get());
        ASSERT_TRUE(frame->MakePendingChild(editor));

        // The four windows do not overlap: three stand side by side in the top 250 rows and the
        // editor lies below the first. The space right of the editor stays empty, and the point
        // (600, 400) of the drop table falls there.
        source->SubWindow()->setGeometry(0, 0, 250, 250);
        target->SubWindow()->setGeometry(255, 0, 250, 250);
        viewer->SubWindow()->setGeometry(510, 0, 250, 250);
        editor->SubWindow()->setGeometry(0, 260, 300, 200);
        // Lets the new geometry take effect before a test works out screen positions from it.
        QCoreApplication::processEvents();
        list = source->TopicList();
    }
    void TearDown() override {
        // The frame takes its child windows with it, and deletions still pending are run by Settle
        // before the base fixture is taken down.
        frame.reset();
        Settle();
        OrganizerTest::TearDown();
    }

    TOrganizer* OpenInFrame(const std::string& path) {
        EXPECT_TRUE(frame->OpenNotebookFile(path));
        // Events are processed below and could destroy the organizer. The QPointer then turns
        // null, which ends the loop and makes the function return null.
        QPointer<TOrganizer> organizer = dynamic_cast<TOrganizer*>(frame->ActiveChild());
        // Loading goes on in the event loop after the file has been opened, so events are pumped
        // until it is done, for at most 100 rounds.
        for (int i = 0; organizer && !organizer->IsLoaded() && i < 100; ++i)
            QCoreApplication::processEvents();
        return organizer;
    }

    // Presses on the source's lines `rows` (the first plainly, the others with Ctrl), drags
    // and lets go over the screen point `global`.
    void DragTo(const std::vector<int>& rows, QPoint global) {
        QWidget* port = list->viewport();
        // Clicks the rows before the last one; the last is left for the press that starts the
        // drag. For rows 0 and 2 this is a plain click on 0 and then a Ctrl press on 2. The list
        // of rows must not be empty, because back() is called on it below.
        for (std::size_t i = 0; i + 1 < rows.size(); ++i)
            QTest::mouseClick(port, Qt::LeftButton, i ? Qt::ControlModifier : Qt::NoModifier,
                              list->LineRect(rows[i]).center());
        const Qt::KeyboardModifiers last = rows.size() > 1 ? Qt::ControlModifier : Qt::NoModifier;
        const QPoint start = list->LineRect(rows.back()).center();
        QTest::mousePress(port, Qt::LeftButton, last, start);
        // A short move can still belong to a click. 30 pixels down is clearly beyond that, so the
        // drag has begun before the jump to the target.
        QTest::mouseMove(port, start + QPoint(0, 30));
        // The events go to the list's viewport even when the point lies over another window, so
        // the position may be negative or past its edges.
        const QPoint end = port->mapFromGlobal(global);
        QTest::mouseMove(port, end);
        ASSERT_TRUE(list->IsDragging());
        QTest::mouseRelease(port, Qt::LeftButton, last, end);
    }

public:
    // The places of the drop table are read from outside the fixture.
    static QPoint CentreOf(const QWidget* w) { return w->mapToGlobal(w->rect().center()); }

    using OrganizerTest::frame;
    // These point into windows that belong to the frame and are dead once TearDown has reset it.
    TOrganizer* source = nullptr;
    TOrganizer* target = nullptr;
    DummyChild* viewer = nullptr;
    DropRecordingEditor* editor = nullptr;
    TTopicListBox* list = nullptr;
};

// None covers the places where the topics go nowhere, the source's own window among them.
enum class Receiver { None, OtherNotebook, Editor };

struct DropCase {
    const char* label;
    // A function rather than a point, because the table is built before SetUp has made the windows
    // whose positions it needs.
    std::function<QPoint(TopicDragDrop&)> where;
    Receiver receiver;
};

class DropPlaces : public TopicDragDrop, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropPlaces, DecideWhoReceives) {
    const QPoint global = GetParam().where(*this);
    // This text has to match the label in the table below.
    const bool outside = std::string(GetParam().label) == "OutsideEveryWindow";
    EXPECT_EQ(QApplication::widgetAt(global) == nullptr, outside) << "the place is where meant";
    DragTo({0}, global);

    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is restored";
    EXPECT_FALSE(list->IsCaptured());
    // Dragging copies: the source keeps its topics and is not marked as changed, whoever receives
    // them.
    EXPECT_EQ(ListNames(source), (Names{"a", "b", "c"}));
    EXPECT_FALSE(source->IsChanged());
    const bool toNotebook = GetParam().receiver == Receiver::OtherNotebook;
    EXPECT_EQ(ListNames(target), toNotebook ? (Names{"a", "x"}) : Names{"x"});
    EXPECT_EQ(target->IsChanged(), toNotebook);
    if (GetParam().receiver == Receiver::Editor) {
        ASSERT_EQ(editor->drops.size(), 1u);
        EXPECT_EQ(editor->drops[0].names, Names{"a"});
        EXPECT_TRUE(editor->drops[0].finished) << "delivered before the release returned";
        EXPECT_TRUE(editor->drops[0].cursorRestored);
        // The drag is already over for the source when the receiver starts. The receiver can
        // therefore show a box without the list still holding the mouse.
        EXPECT_FALSE(editor->drops[0].sourceDragging);
        // The one box is the question asked by the receiver, so the drop itself adds no message.
        EXPECT_EQ(ui.boxes.size(), 1u);
    } else {
        EXPECT_TRUE(editor->drops.empty());
    }
}

// A notebook accepts a drop anywhere in its window, its label included, but not from its own list.
// The outside place is the frame's corner (789, 589) plus 5 each way, so (794, 594), which is off
// the frame but still on the screen.
INSTANTIATE_TEST_SUITE_P(
    Places, DropPlaces,
    ::testing::Values(
        DropCase{"OtherNotebooksList",
                 [](TopicDragDrop& t) { return TopicDragDrop::CentreOf(t.target->TopicList()); },
                 Receiver::OtherNotebook},
        DropCase{"OtherNotebooksLabel",
                 [](TopicDragDrop& t) {
                     return TopicDragDrop::CentreOf(
                         t.target->findChild<QLabel*>(QStringLiteral("listLabel")));
                 },
                 Receiver::OtherNotebook},
        DropCase{
            "EditorsTextArea",
            [](TopicDragDrop& t) { return TopicDragDrop::CentreOf(t.editor->edit->viewport()); },
            Receiver::Editor},
        DropCase{"OwnList",
                 [](TopicDragDrop& t) {
                     return t.list->viewport()->mapToGlobal(t.list->LineRect(2).center());
                 },
                 Receiver::None},
        DropCase{"OwnOrganizer",
                 [](TopicDragDrop& t) {
                     return TopicDragDrop::CentreOf(
                         t.source->findChild<QLabel*>(QStringLiteral("listLabel")));
                 },
                 Receiver::None},
        DropCase{"TextViewer", [](TopicDragDrop& t) { return TopicDragDrop::CentreOf(t.viewer); },
                 Receiver::None},
        DropCase{"EmptyMdiSpace",
                 [](TopicDragDrop& t) {
                     return t.frame->MdiArea()->viewport()->mapToGlobal(QPoint(600, 400));
                 },
                 Receiver::None},
        DropCase{"OutsideEveryWindow",
                 [](TopicDragDrop& t) { return t.frame->geometry().bottomRight() + QPoint(5, 5); },
                 Receiver::None}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TopicDragDrop, SeveralTopicsArriveTogetherInTheOtherNotebook) {
    // Row 1 lies between the dragged rows and must stay behind, so "b" does not arrive. The two
    // names are sorted in ahead of "x".
    DragTo({0, 2}, CentreOf(target->TopicList()->viewport()));
    EXPECT_EQ(ListNames(target), (Names{"a", "c", "x"}));
    EXPECT_EQ(source->TopicList()->SelectedNames(), (Names{"a", "c"}));
}

} // namespace
} // namespace lfb::test
