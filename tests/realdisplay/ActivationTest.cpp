// Where the keyboard goes after commands, on a real display: the window the user worked in
// stays active and its widget keeps the focus, whatever the command did with the frame.
#include "RealDisplayFixture.h"

namespace lfb::realdisplay {
namespace {

using ::testing::TestWithParam;

// True while a dialog or box of the program is in front with the keyboard.
bool DialogInFront(const FocusState& s) {
    return !s.top.isEmpty() && s.top != QLatin1String("TOrganizerFrame") &&
           s.focus != QLatin1String("-");
}

// True while a message box of the program is in front with the keyboard.
bool BoxInFront(const FocusState& s) {
    return DialogInFront(s) && s.top == QLatin1String("StyledMessageBox");
}

// A command given in Organizer B: its keys, then for each dialog it opens in turn the keys
// given there ("type:" followed by text types the text; "{dir}" in it is the test's folder).
struct OrganizerCommand {
    const char* name;
    QStringList keys;
    std::vector<QStringList> dialogs;
    QStringList topicsAfter; // B's topics once the command and one more Del were saved
    QString writes = {};     // a file the command writes in the test's folder
};

void PrintTo(const OrganizerCommand& command, std::ostream* out) { *out << command.name; }

class BusyCommandInB : public RealDisplay, public ::testing::WithParamInterface<OrganizerCommand> {
protected:
    // The keys of each dialog, given once it is in front.
    void GiveDialogKeys(const std::vector<QStringList>& dialogs) {
        for (const QStringList& keys : dialogs) {
            ASSERT_TRUE(program_->WaitForFocus(DialogInFront)) << Log();
            for (const QString& key : keys) {
                if (key.startsWith(QLatin1String("type:")))
                    session_.Type(key.mid(5).replace(QLatin1String("{dir}"), dir_.path()));
                else
                    session_.Keys({key});
            }
        }
    }
};

TEST_P(BusyCommandInB, LeavesBActiveWithItsListFocused) {
    const OrganizerCommand& command = GetParam();
    const QString a = Example("A.LFB");
    const QString b = Example("B.LFB");
    ASSERT_TRUE(Launch(a)) << Log();
    ASSERT_TRUE(Open(b)) << Log();
    ASSERT_TRUE(Tile(b)) << Log();

    session_.Keys(command.keys);
    GiveDialogKeys(command.dialogs);
    EXPECT_TRUE(program_->WaitForChild(b, kListClass)) << Shoot("after").toStdString() << Log();
    if (!command.writes.isEmpty()) {
        EXPECT_TRUE(QFile::exists(dir_.filePath(command.writes))) << command.writes.toStdString();
    }

    // The next Del and save still go to B.
    session_.Keys({"Delete"});
    ASSERT_TRUE(program_->WaitForFocus(DialogInFront)) << Log();
    session_.Keys({"Return"});
    ASSERT_TRUE(program_->WaitForChild(b, kListClass)) << Log();
    session_.Keys({"alt+F12"});
    ASSERT_TRUE(program_->WaitForChild(b, kListClass)) << Log();
    EXPECT_TRUE(WaitFor([&] { return Topics(b) == command.topicsAfter; }, 5000))
        << Topics(b).join(", ").toStdString();
    EXPECT_EQ(Topics(a), kExampleTopics);
}

// The same in a topic editor in front of its Organizer: the editor keeps the keyboard, and
// the next keys still edit the topic.
using BusyCommandInEditor = BusyCommandInB;

TEST_P(BusyCommandInEditor, LeavesTheEditorActiveWithTheKeyboard) {
    const OrganizerCommand& command = GetParam();
    const QString a = Example("A.LFB");
    ASSERT_TRUE(Launch(a)) << Log();
    session_.Keys({"Return"});
    ASSERT_TRUE(program_->WaitForChild(kExampleTopics[0], kEditClass)) << Log();

    session_.Keys(command.keys);
    GiveDialogKeys(command.dialogs);
    EXPECT_TRUE(program_->WaitForChild(kExampleTopics[0], kEditClass))
        << Shoot("after").toStdString() << Log();
    EXPECT_TRUE(QFile::exists(dir_.filePath(command.writes))) << command.writes.toStdString();
    session_.Type("typed after ");
    session_.Keys({"shift+F12", "ctrl+F4"});
    ASSERT_TRUE(program_->WaitForChild(a, kListClass)) << Log();
    session_.Keys({"alt+F12"});
    EXPECT_TRUE(WaitFor([&] { return TopicText(a, kExampleTopics[0]).startsWith("typed after "); },
                        5000))
        << TopicText(a, kExampleTopics[0]).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    TopicEditor, BusyCommandInEditor,
    ::testing::Values(
        OrganizerCommand{"SaveAsTextFile", {"alt+f", "a"}, {{"type:{dir}/topic.txt", "Return"}}, {},
                         "topic.txt"},
        OrganizerCommand{"Print", {"ctrl+p"}, {{"alt+f", "ctrl+a", "type:{dir}/topic.pdf", "Return"}},
                         {}, "topic.pdf"}),
    [](const auto& info) { return std::string(info.param.name); });

// A topic dragged from B's list and dropped on A's: A gets it, and B, where the user
// dragged, stays active with its list focused.
TEST_F(RealDisplay, ADropLeavesTheOrganizerDraggedFromActive) {
    const QString a = Example("A.LFB");
    const QString b = Example("B.LFB");
    ASSERT_TRUE(Launch(a)) << Log();
    ASSERT_TRUE(Open(b)) << Log();
    ASSERT_TRUE(Tile(b)) << Log();
    session_.Keys({"alt+w", "1"}); // A, to see where its list is
    ASSERT_TRUE(program_->WaitForChild(a, kListClass)) << Log();
    const QRect listA = program_->Focus().focusAt;
    session_.Keys({"alt+w", "2"});
    ASSERT_TRUE(program_->WaitForChild(b, kListClass)) << Log();
    // A topic only B has, first in its list and selected.
    session_.Keys({"Insert"});
    ASSERT_TRUE(program_->WaitForFocus(DialogInFront)) << Log();
    session_.Type("Aardvark");
    session_.Keys({"Return"});
    ASSERT_TRUE(program_->WaitForChild("Aardvark", kEditClass)) << Log();
    session_.Type("dropped");
    session_.Keys({"shift+F12", "ctrl+F4"});
    ASSERT_TRUE(program_->WaitForChild(b, kListClass)) << Log();
    const QRect listB = program_->Focus().focusAt;
    ASSERT_TRUE(listA.isValid() && listB.isValid()) << Log();

    const QPoint from(listB.left() + listB.width() / 4, listB.top() + 8);
    const QPoint to = listA.center();
    auto at = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    session_.XDoTool(QStringList{"mousemove"} + at(from));
    session_.XDoTool({"mousedown", "1"});
    for (const QPoint step : {from + QPoint(30, 4), (from + to) / 2, to})
        session_.XDoTool(QStringList{"mousemove"} + at(step));
    session_.XDoTool({"mouseup", "1"});
    EXPECT_TRUE(program_->WaitForChild(b, kListClass)) << Shoot("dropped").toStdString() << Log();

    session_.Keys({"alt+w", "1", "ctrl+s"});
    EXPECT_TRUE(WaitFor([&] { return Topics(a).contains("Aardvark"); }, 5000))
        << Topics(a).join(", ").toStdString();
    EXPECT_EQ(TopicText(a, "Aardvark").trimmed(), "dropped");
}

// Down and Enter in a notebook's list open the second topic, however the notebook came.
TEST_F(RealDisplay, AFreshlyOpenedListTakesDownAndEnter) {
    const QString a = Example("A.LFB");
    const QString b = Example("B.LFB");
    ASSERT_TRUE(Launch(a)) << Log();
    session_.Keys({"Down", "Return"});
    EXPECT_TRUE(program_->WaitForChild(kExampleTopics[1], kEditClass)) << Log();

    ASSERT_TRUE(Open(b)) << Log();
    session_.Keys({"Down", "Down", "Return"});
    EXPECT_TRUE(program_->WaitForChild(kExampleTopics[2], kEditClass)) << Log();
}

TEST_F(RealDisplay, AfterRenameTheListStillTakesKeys) {
    const QString a = Example("A.LFB");
    ASSERT_TRUE(Launch(a)) << Log();
    session_.Keys({"ctrl+r"});
    ASSERT_TRUE(program_->WaitForFocus(DialogInFront)) << Log();
    session_.Type("Aardvark");
    session_.Keys({"Return"});
    // Topics link to the renamed one: the question whether their links should follow.
    ASSERT_TRUE(program_->WaitForFocus(BoxInFront)) << Log();
    session_.Keys({"Return"});
    ASSERT_TRUE(program_->WaitForChild(a, kListClass)) << Log();
    session_.Keys({"Down", "Return"});
    EXPECT_TRUE(program_->WaitForChild(kExampleTopics[1], kEditClass)) << Log();
}

// Typing goes on into the editor after each Save Topic; both pieces reach the notebook.
TEST_F(RealDisplay, TheEditorKeepsTheKeyboardAfterSaveTopic) {
    const QString a = Example("A.LFB");
    ASSERT_TRUE(Launch(a)) << Log();
    session_.Keys({"Return"});
    ASSERT_TRUE(program_->WaitForChild(kExampleTopics[0], kEditClass)) << Log();
    session_.Type("first ");
    session_.Keys({"shift+F12"});
    ASSERT_TRUE(program_->WaitForChild(kExampleTopics[0], kEditClass)) << Log();
    session_.Type("second ");
    session_.Keys({"shift+F12"});
    ASSERT_TRUE(program_->WaitForChild(kExampleTopics[0], kEditClass)) << Log();
    session_.Keys({"ctrl+F4"});
    ASSERT_TRUE(program_->WaitForChild(a, kListClass)) << Log();
    session_.Keys({"alt+F12"});
    EXPECT_TRUE(WaitFor([&] { return TopicText(a, kExampleTopics[0]).startsWith("first second "); },
                        5000))
        << TopicText(a, kExampleTopics[0]).toStdString();
}

QStringList Without(QStringList topics, const QStringList& gone) {
    for (const QString& t : gone)
        topics.removeAll(t);
    return topics;
}

INSTANTIATE_TEST_SUITE_P(
    TwoTiledOrganizers, BusyCommandInB,
    ::testing::Values(
        OrganizerCommand{"DeleteTopic", {"Delete"}, {{"Return"}},
                         Without(kExampleTopics, {"Creating topics", "Importing and merging"})},
        // The renamed topic stays selected: the second Del takes it.
        // Topics link to it, so the rename asks whether their links should follow (Return: Yes).
        OrganizerCommand{"RenameTopic", {"ctrl+r"}, {{"type:Zebra", "Return"}, {"Return"}},
                         Without(kExampleTopics, {"Creating topics"})},
        OrganizerCommand{"SaveLeafbook", {"alt+F12"}, {}, Without(kExampleTopics, {"Creating topics"})},
        // Print dialog: the output file field, then Print.
        OrganizerCommand{"PrintTopic", {"ctrl+p"}, {{"alt+f", "ctrl+a", "type:{dir}/B.pdf", "Return"}},
                         Without(kExampleTopics, {"Creating topics"}), "B.pdf"},
        // The text file, then the identifying line as offered.
        OrganizerCommand{"MergeTopics", {"alt+t", "m"}, {{"type:B.TXT", "Return"}, {"Return"}},
                         Without(kExampleTopics, {"Creating topics"}), "B.TXT"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lfb::realdisplay
