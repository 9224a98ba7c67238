/*
 * Drives a real TOrganizerFrame with dummy children and checks which menu bar and key table it
 * uses, where commands go, how children close and how open ones are found by name. Each test
 * starts from the fixture's active, empty frame. Commands enter as key clicks, as a triggered menu
 * item or straight through DispatchCommand; the dummies record what they were offered in commands
 * and how often they were asked to close in queries. Closing a child only queues its delete, and
 * Flush carries that out where a test needs the object gone.
 */
#include "FrameFixture.h"

#include "resources/Commands.h"
#include "shell/MdiApp.h"

#include <QAction>
#include <QMenu>

namespace lfb::test {
namespace {

using FrameMenus = FrameFixture;

// Menu and key table are chosen separately: each comes from the active child's kind if that kind
// has one, and otherwise from the frame. That is why the two names can differ for the same child.
TEST_F(FrameMenus, MenuBarFollowsTheActiveChildsKind) {
    EXPECT_EQ(MenuName(), "FrameMenu");
    EXPECT_EQ(AccelName(), "FrameMenu");
    EXPECT_EQ(BarTitles(), (QStringList{QStringLiteral("&File"), QStringLiteral("&Window"),
                                        QStringLiteral("&Help")}));

    DummyChild* organizer = Add(KindOrganizer);
    EXPECT_EQ(MenuName(), "OrgdirMenu");
    EXPECT_EQ(AccelName(), "FrameMenu"); // the Organizer has no table of its own
    EXPECT_EQ(BarTitles(), (QStringList{QStringLiteral("&File"), QStringLiteral("&Search"),
                                        QStringLiteral("&Tools"), QStringLiteral("&Window"),
                                        QStringLiteral("&Help")}));

    DummyChild* editor = Add(KindTopicEditor);
    EXPECT_EQ(MenuName(), "OrgeditMenu");
    EXPECT_EQ(AccelName(), "OrgeditMenu");
    EXPECT_EQ(BarTitles(), (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"),
                                        QStringLiteral("&Search"), QStringLiteral("&Window"),
                                        QStringLiteral("&Help")}));

    // Same split as for the Organizer: a menu of its own, but the frame's keys.
    Add(KindTextViewer);
    EXPECT_EQ(MenuName(), "TextViewMenu");
    EXPECT_EQ(AccelName(), "FrameMenu");

    // This child names no menu resource, so the bar must go back to the frame's menu and not keep
    // the text viewer's.
    AddWithoutMenu(static_cast<ChildKind>(2));
    EXPECT_EQ(MenuName(), "FrameMenu");

    // No child is added from here on; activating an open one is enough to switch the bar back.
    organizer->ActivateChild();
    EXPECT_EQ(MenuName(), "OrgdirMenu");
    editor->ActivateChild();
    EXPECT_EQ(MenuName(), "OrgeditMenu");
}

TEST_F(FrameMenus, ClosingTheLastChildBringsBackTheFrameMenu) {
    DummyChild* first = Add(KindOrganizer, "one");
    DummyChild* second = Add(KindOrganizer, "two");
    // Two Organizers share one loaded menu; closing one leaves it to the other.
    BuiltMenu* shared = frame->KindMenu(KindOrganizer);
    ASSERT_NE(shared, nullptr);
    // The closed child was the active one, so the frame also has to make the remaining Organizer
    // active and keep its menu on the bar.
    EXPECT_TRUE(second->CloseWindow());
    Flush();
    EXPECT_EQ(frame->KindMenu(KindOrganizer), shared);
    EXPECT_EQ(frame->ActiveChild(), first);
    EXPECT_EQ(MenuName(), "OrgdirMenu");

    EXPECT_TRUE(first->CloseWindow());
    Flush();
    // With no child left there is no kind to choose by, so menu, key table and titles must equal
    // those of the empty frame at the start.
    EXPECT_TRUE(frame->Children().empty());
    EXPECT_EQ(MenuName(), "FrameMenu");
    EXPECT_EQ(AccelName(), "FrameMenu");
    EXPECT_EQ(BarTitles(), (QStringList{QStringLiteral("&File"), QStringLiteral("&Window"),
                                        QStringLiteral("&Help")}));

    // A later Organizer reuses the menu loaded by the first.
    Add(KindOrganizer);
    // The same pointer as before shows that the frame, not a child, keeps the loaded menu, even
    // while no Organizer is open.
    EXPECT_EQ(frame->KindMenu(KindOrganizer), shared);
    EXPECT_EQ(MenuName(), "OrgdirMenu");
}

// Qt draws the part of an item's text after a tab in the shortcut column without binding a key.
// The keys themselves run through the frame's tables, so a shortcut set on the action would be a
// second route to the same command.
TEST_F(FrameMenus, ItemsShowTheirShortcutTextRightAlignedWithoutBindingIt) {
    Add(KindOrganizer);
    QAction* open = frame->KindMenu(KindOrganizer)->Action(CommandId::OpenTopic);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("&Open Topic...\tReturn"));
    EXPECT_TRUE(open->shortcut().isEmpty());
    QAction* newBook = frame->KindMenu(KindOrganizer)->Action(CommandId::NewLeafbook);
    // An item without a key has no tab part at all.
    EXPECT_EQ(newBook->text(), QStringLiteral("New Leafbook"));
}

TEST_F(FrameMenus, WindowPopupListsTheOpenChildren) {
    Add(KindOrganizer, "first.LFB");
    Add(KindOrganizer, "second.LFB");
    QMenu* window = frame->KindMenu(KindOrganizer)->WindowPopup();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("&Window"));
    // The list of children is filled in when the popup is about to show, so emitting the signal by
    // hand is enough and no popup has to open.
    emit window->aboutToShow();
    QStringList items;
    for (QAction* a : window->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("&Tile"), QStringLiteral("&Cascade"),
                           QStringLiteral("Arrange &Icons"), QStringLiteral("Close All &Topics"),
                           QStringLiteral("Close &All Windows"), QStringLiteral("&1 first.LFB"),
                           QStringLiteral("&2 second.LFB")}));
    emit window->aboutToShow(); // shown again: listed once
    // Five fixed commands, one separator and two children make 8. If the second showing appended
    // instead of replacing, the count would be higher.
    EXPECT_EQ(window->actions().size(), 5 + 1 + 2);
}

using FrameCommands = FrameFixture;

TEST_F(FrameCommands, InsDelAndCtrlRReachAnOrganizerThroughTheFrameTable) {
    DummyChild* organizer = Add(KindOrganizer);
    // The command numbers this dummy accepts; it records the others it is offered as well, but
    // they travel on.
    organizer->handles = {101, 103, 104};
    organizer->setFocus();
    QTest::keyClick(organizer, Qt::Key_Insert);
    QTest::keyClick(organizer, Qt::Key_Delete);
    QTest::keyClick(organizer, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(organizer, Qt::Key_Insert, Qt::ShiftModifier); // the editor's, not here
    // The numbers arrive in the order of the keys: Insert gives 101, Delete 103 and Ctrl+R 104.
    // Shift+Insert adds nothing.
    EXPECT_EQ(organizer->commands, (std::vector<int>{101, 103, 104}));
}

TEST_F(FrameCommands, EditorKeysFollowTheEditorTable) {
    DummyChild* organizer = Add(KindOrganizer);
    DummyChild* editor = Add(KindTopicEditor);
    editor->handles = {24320};
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Delete); // text editing: no command
    QTest::keyClick(editor, Qt::Key_W, Qt::ControlModifier);
    // 110, from Ctrl+W, is recorded although the editor does not accept it: handles holds only
    // 24320.
    EXPECT_EQ(editor->commands, (std::vector<int>{24320, 110}));
    // A command the editor turns down is not offered to the other open child.
    EXPECT_TRUE(organizer->commands.empty());
}

TEST_F(FrameCommands, UnhandledCommandsReachTheFrame) {
    DummyChild* a = Add(KindOrganizer, "a");
    Add(KindOrganizer, "b");
    a->setFocus();
    // Alt+F3 is Open Leafbook: no child takes it, the frame runs the Open dialog.
    QTest::keyClick(a, Qt::Key_F3, Qt::AltModifier);
    EXPECT_EQ(ui.fileRequests.size(), 1u);
    // The child was still asked first; it turned 202 down, and only then did the frame act on it.
    EXPECT_EQ(a->commands, (std::vector<int>{202}));
}

// Follows two commands down the chain of focused widget, child and frame. The widget takes
// DeleteTopic, which ends there; it turns NewTopic down, so the Organizer is offered it too, and
// as nobody takes it the dispatch returns false.
TEST_F(FrameCommands, FocusedWidgetIsOfferedTheCommandFirst) {
    struct FocusTarget : QWidget, CommandTarget {
        bool HandleCommand(CommandId id) override {
            seen.push_back(id);
            return id == CommandId::DeleteTopic;
        }
        std::vector<CommandId> seen;
    };
    DummyChild* organizer = Add(KindOrganizer);
    auto* inner = new FocusTarget;
    inner->setParent(organizer);
    inner->setFocusPolicy(Qt::StrongFocus);
    inner->show();
    inner->setFocus();
    // The chain starts at the widget with the focus, so without this the checks below would say
    // nothing about the order.
    ASSERT_EQ(QApplication::focusWidget(), inner);
    EXPECT_TRUE(frame->DispatchCommand(CommandId::DeleteTopic)); // taken by the focused widget
    EXPECT_FALSE(frame->DispatchCommand(CommandId::NewTopic));
    EXPECT_EQ(inner->seen, (std::vector<CommandId>{CommandId::DeleteTopic, CommandId::NewTopic}));
    EXPECT_EQ(organizer->commands, (std::vector<int>{101})); // offered once, after the widget
}

TEST_F(FrameCommands, MenuItemsDispatchTheirCommand) {
    DummyChild* organizer = Add(KindOrganizer);
    organizer->handles = {121};
    // trigger() does what choosing the item does, without opening the popup.
    frame->KindMenu(KindOrganizer)->Action(CommandId::TestHelp)->trigger();
    EXPECT_EQ(organizer->commands, (std::vector<int>{121}));
}

TEST_F(FrameCommands, TileCascadeAndCtrlF4) {
    DummyChild* a = Add(KindOrganizer, "a");
    DummyChild* b = Add(KindTextViewer, "b");
    frame->DispatchCommand(CommandId::Tile);
    const QRect ra = frame->SubWindowOf(a)->geometry();
    const QRect rb = frame->SubWindowOf(b)->geometry();
    EXPECT_FALSE(ra.intersects(rb));
    // Together with the check above this means side by side across the whole width. The 2 pixels
    // are slack for a width that does not divide evenly.
    EXPECT_GE(ra.width() + rb.width(), frame->MdiArea()->viewport()->width() - 2);
    frame->DispatchCommand(CommandId::Cascade);
    EXPECT_NE(frame->SubWindowOf(a)->pos(), frame->SubWindowOf(b)->pos());

    b->setFocus();
    QTest::keyClick(b, Qt::Key_F4, Qt::ControlModifier);
    // Ctrl+F4 closes the focused child b, whose delete is carried out here before the list is
    // compared.
    Flush();
    EXPECT_EQ(frame->Children(), (std::vector<MdiChildInterface*>{a}));
}

TEST_F(FrameCommands, ArrangeIconsLinesUpIconisedChildrenAtTheBottom) {
    DummyChild* a = Add(KindOrganizer, "a");
    DummyChild* b = Add(KindOrganizer, "b");
    frame->SubWindowOf(a)->showMinimized();
    frame->SubWindowOf(b)->showMinimized();
    // Moves one icon out of line first, so the test cannot pass merely because the icons already
    // stood in their places.
    frame->SubWindowOf(a)->move(100, 10);
    frame->DispatchCommand(CommandId::ArrangeIcons);
    const QRect ra = frame->SubWindowOf(a)->geometry();
    const QRect rb = frame->SubWindowOf(b)->geometry();
    const int bottom = frame->MdiArea()->viewport()->height();
    EXPECT_EQ(ra.left(), 0);
    // QRect's bottom() and right() name the last pixel inside, hence the + 1: the icons must touch
    // the lower edge and each other without a gap.
    EXPECT_EQ(ra.bottom() + 1, bottom);
    EXPECT_EQ(rb.left(), ra.right() + 1);
    EXPECT_EQ(rb.bottom() + 1, bottom);
}

TEST_F(FrameCommands, ActivateChildRestoresAnIconisedChild) {
    DummyChild* a = Add(KindOrganizer, "a");
    Add(KindTopicEditor, "b");
    frame->SubWindowOf(a)->showMinimized();
    // Has to do three things at once: restore the window, make it the active child in place of b,
    // and bring its menu back.
    a->ActivateChild();
    EXPECT_FALSE(frame->SubWindowOf(a)->isMinimized());
    EXPECT_EQ(frame->ActiveChild(), a);
    EXPECT_EQ(MenuName(), "OrgdirMenu");
}

TEST_F(FrameCommands, AChildWithoutAWindowIsAnInternalError) {
    struct Windowless : MdiChildInterface {
        ChildKind Kind() const override { return KindOrganizer; }
        bool CanClose() override { return true; }
        bool HandleCommand(CommandId) override { return false; }
        QWidget* Widget() override { return nullptr; }
    };
    MDIApp app("");
    // A child whose Widget() is null cannot be placed in a subwindow, so it is refused with one
    // message and never enters Children().
    EXPECT_FALSE(frame->MakePendingChild(new Windowless));
    EXPECT_EQ(ui.texts(),
              (std::vector<std::string>{"LeafBook Internal Error : Invalid child window (MDIApp)\n"
                                        "Please try to save your work and exit !"}));
    EXPECT_TRUE(frame->Children().empty());
}

using FrameClosing = FrameFixture;

// Closing everything takes two passes: first the children are asked in turn, and only if all agree
// are they closed. So e1 stays open although it agreed, because e2 did not.
TEST_F(FrameClosing, CloseAllWindowsClosesNothingWhenOneRefuses) {
    DummyChild* e1 = Add(KindTopicEditor, "e1");
    DummyChild* e2 = Add(KindTopicEditor, "e2");
    DummyChild* e3 = Add(KindTopicEditor, "e3");
    DummyChild* organizer = Add(KindOrganizer, "o");
    e2->allowClose = false;
    frame->DispatchCommand(CommandId::CloseAllWindows);
    Flush();
    EXPECT_EQ(frame->Children().size(), 4u);
    EXPECT_EQ(e1->queries, 1);
    EXPECT_EQ(e2->queries, 1);
    EXPECT_EQ(e3->queries, 0); // the query stops at the first refusal
    EXPECT_EQ(organizer->queries, 0);
}

TEST_F(FrameClosing, CloseAllWindowsLeavesTextViewersAndAsksEachChildOnce) {
    // A QPointer turns null when its object is deleted, which lets the test tell a closed child
    // from a deleted one.
    QPointer<DummyChild> editor = Add(KindTopicEditor, "e");
    QPointer<DummyChild> organizer = Add(KindOrganizer, "o");
    QPointer<DummyChild> viewer = Add(KindTextViewer, "v");
    frame->DispatchCommand(CommandId::CloseAllWindows);
    // Read before Flush, while the closed children still exist. One query each means that the
    // closing pass does not ask again after the first pass got its answer.
    EXPECT_EQ(editor->queries, 1);
    EXPECT_EQ(organizer->queries, 1);
    Flush();
    EXPECT_TRUE(editor.isNull());
    EXPECT_TRUE(organizer.isNull());
    ASSERT_FALSE(viewer.isNull());
    // The viewer is not merely left open, it is not even asked.
    EXPECT_EQ(viewer->queries, 0);
    EXPECT_EQ(frame->Children(), (std::vector<MdiChildInterface*>{viewer.data()}));
}

TEST_F(FrameClosing, CloseAllTopicsClosesOnlyEditors) {
    Add(KindTopicEditor, "e1");
    Add(KindTopicEditor, "e2");
    DummyChild* organizer = Add(KindOrganizer, "o");
    // The Organizer would agree to close, so it stays because of its kind alone.
    frame->DispatchCommand(CommandId::CloseAllTopics);
    Flush();
    EXPECT_EQ(frame->Children(), (std::vector<MdiChildInterface*>{organizer}));
}

TEST_F(FrameClosing, ARefusingChildStaysOpen) {
    DummyChild* organizer = Add(KindOrganizer);
    organizer->allowClose = false;
    EXPECT_FALSE(organizer->CloseWindow());
    Flush();
    EXPECT_EQ(frame->Children().size(), 1u);
    // A refusal is not remembered: the next attempt asks again and succeeds.
    organizer->allowClose = true;
    EXPECT_TRUE(organizer->CloseWindow());
    Flush();
    EXPECT_TRUE(frame->Children().empty());
}

} // namespace
} // namespace lfb::test

namespace lfb::test {
namespace {

TEST_F(FrameClosing, FrameGoesDownWhileAClosedChildAwaitsItsDelete) {
    QPointer<DummyChild> closed = Add(KindTopicEditor, "closed");
    Add(KindOrganizer, "open");
    ASSERT_TRUE(frame->SubWindowOf(closed)->close()); // deleted later, not yet
    ASSERT_TRUE(closed);
    // Nothing has delivered the queued delete yet, so the closed child is destroyed together with
    // the frame, and the check below expects it gone without a Flush.
    frame.reset(); // must not touch its own bookkeeping from the late delete
    EXPECT_FALSE(closed);
}

} // namespace
} // namespace lfb::test

namespace lfb::test {
namespace {

using FrameRegistries = FrameFixture;

TEST_F(FrameRegistries, FindOpenChildrenOfTheirKindByName) {
    DummyChild* first = Add(KindOrganizer, "first");
    // Set after the child was added, so the registry has to go by the name a child has at the time
    // of the lookup.
    first->registryName = "/books/A.LFB";
    DummyChild* second = Add(KindOrganizer, "second");
    second->registryName = "/books/a.lfb"; // the same name to the registry: never answered
    DummyChild* untitled = Add(KindOrganizer, "Untitled");
    DummyChild* editor = Add(KindTopicEditor, "editor");
    editor->registryName = "/work/LFBOOK1";

    // Case is ignored, so this name fits both Organizers, and the one added first is the answer.
    EXPECT_EQ(frame->OpenNotebookRegistry().Lookup("/BOOKS/a.LFB"), first);
    EXPECT_EQ(frame->OpenNotebookRegistry().Lookup("/work/LFBOOK1"), nullptr) << "other kind";
    EXPECT_EQ(frame->OpenNotebookRegistry().Lookup(""), nullptr) << untitled->RegistryName();
    // Both Organizers with a name count, even though theirs are equal to the registry; the
    // untitled one and the editor do not.
    EXPECT_EQ(frame->OpenNotebookRegistry().Count(), 2u);
    EXPECT_EQ(frame->OpenTopicRegistry().Lookup("/work/lfbook1"), editor);
    EXPECT_EQ(frame->OpenTopicRegistry().Count(), 1u);
}

TEST_F(FrameRegistries, AChildLeavesOnceClosedOrDeleted) {
    QPointer<DummyChild> closed = Add(KindTopicEditor, "closed");
    closed->registryName = "/work/LFBOOK1";
    DummyChild* deleted = Add(KindTopicEditor, "deleted");
    deleted->registryName = "/work/LFBOOK2";

    ASSERT_TRUE(closed->CloseWindow());
    // The object still exists here, so the registry must leave out a closed child by itself and
    // not wait for the delete.
    ASSERT_TRUE(closed) << "deleted later";
    EXPECT_EQ(frame->OpenTopicRegistry().Lookup("/work/LFBOOK1"), nullptr);
    // The other way to go: the child vanishes without being closed, and the frame must drop it
    // from the registry and from Children() or keep a dangling pointer.
    delete deleted; // without its subwindow
    EXPECT_EQ(frame->OpenTopicRegistry().Lookup("/work/LFBOOK2"), nullptr);
    EXPECT_EQ(frame->OpenTopicRegistry().Count(), 0u);
    EXPECT_TRUE(frame->Children().empty());
}

} // namespace
} // namespace lfb::test
