// Where the keyboard goes after commands, on a real display: the window the user worked in
// stays active and its widget keeps the focus, whatever the command did with the frame.
#include "RealDisplayFixture.h"

namespace lfb::realdisplay {
namespace {

using ::testing::TestWithParam;

// True while a dialog or box of the program is in front with the keyboard.
bool DialogInFront(const FocusState& s) {
    return !s.top.isEmpty() && s.top != QLatin1StringView("TOrganizerFrame") &&
           s.focus != QLatin1StringView("-");
}

// True while a message box of the program is in front with the keyboard.
bool BoxInFront(const FocusState& s) {
    return DialogInFront(s) && s.top == QLatin1StringView("StyledMessageBox");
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
                if (key.startsWith(QLatin1StringView("type:")))
                    session_.Type(key.mid(5).replace(QLatin1StringView("{dir}"), dir_.path()));
                else
                    session_.Keys({key});
            }
        }
    }
};

TEST_P(BusyCommandInB, LeavesBActiveWithItsListFocused) {
    const OrganizerCommand& command = GetParam();
    const QString a = Example(QStringLiteral("A.LFB"));
    const QString b = Example(QStringLiteral("B.LFB"));
    ASSERT_TRUE(Launch(a)) << Log();
    ASSERT_TRUE(Open(b)) << Log();
    ASSERT_TRUE(Tile(b)) << Log();

    session_.Keys(command.keys);
    GiveDialogKeys(command.dialogs);
    EXPECT_TRUE(program_->WaitForChild(b, kListClass))
        << Shoot(QStringLiteral("after")).toStdString() << Log();
    if (!command.writes.isEmpty()) {
        EXPECT_TRUE(QFile::exists(dir_.filePath(command.writes))) << command.writes.toStdString();
    }

    // The next Del and save still go to B.
    session_.Keys({QStringLiteral("Delete")});
    ASSERT_TRUE(program_->WaitForFocus(DialogInFront)) << Log();
    session_.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(program_->WaitForChild(b, kListClass)) << Log();
    session_.Keys({QStringLiteral("alt+F12")});
    ASSERT_TRUE(program_->WaitForChild(b, kListClass)) << Log();
    EXPECT_TRUE(WaitFor([&] { return Topics(b) == command.topicsAfter; }, 5000))
        << Topics(b).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(Topics(a), kExampleTopics);
}

// The same in a topic editor in front of its Organizer: the editor keeps the keyboard, and
// the next keys still edit the topic.
using BusyCommandInEditor = BusyCommandInB;

TEST_P(BusyCommandInEditor, LeavesTheEditorActiveWithTheKeyboard) {
    const OrganizerCommand& command = GetParam();
    const QString a = Example(QStringLiteral("A.LFB"));
    ASSERT_TRUE(Launch(a)) << Log();
    session_.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(program_->WaitForChild(kExampleTopics[0], kEditClass)) << Log();

    session_.Keys(command.keys);
    GiveDialogKeys(command.dialogs);
    EXPECT_TRUE(program_->WaitForChild(kExampleTopics[0], kEditClass))
        << Shoot(QStringLiteral("after")).toStdString() << Log();
    EXPECT_TRUE(QFile::exists(dir_.filePath(command.writes))) << command.writes.toStdString();
    session_.Type(QStringLiteral("typed after "));
    session_.Keys({QStringLiteral("shift+F12"), QStringLiteral("ctrl+F4")});
    ASSERT_TRUE(program_->WaitForChild(a, kListClass)) << Log();
    session_.Keys({QStringLiteral("alt+F12")});
    EXPECT_TRUE(WaitFor(
        [&] { return TopicText(a, kExampleTopics[0]).startsWith(QStringLiteral("typed after ")); },
        5000))
        << TopicText(a, kExampleTopics[0]).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    TopicEditor, BusyCommandInEditor,
    ::testing::Values(
        OrganizerCommand{"SaveAsTextFile",
                         {QStringLiteral("alt+f"), QStringLiteral("a")},
                         {{QStringLiteral("type:{dir}/topic.txt"), QStringLiteral("Return")}},
                         {},
                         QStringLiteral("topic.txt")},
        OrganizerCommand{"Print",
                         {QStringLiteral("ctrl+p")},
                         {{QStringLiteral("alt+f"), QStringLiteral("ctrl+a"),
                           QStringLiteral("type:{dir}/topic.pdf"), QStringLiteral("Return")}},
                         {},
                         QStringLiteral("topic.pdf")}),
    [](const auto& info) { return std::string(info.param.name); });

// A topic dragged from B's list and dropped on A's: A gets it, and B, where the user
// dragged, stays active with its list focused.
TEST_F(RealDisplay, ADropLeavesTheOrganizerDraggedFromActive) {
    const QString a = Example(QStringLiteral("A.LFB"));
    const QString b = Example(QStringLiteral("B.LFB"));
    ASSERT_TRUE(Launch(a)) << Log();
    ASSERT_TRUE(Open(b)) << Log();
    ASSERT_TRUE(Tile(b)) << Log();
    session_.Keys({QStringLiteral("alt+w"), QStringLiteral("1")}); // A, to see where its list is
    ASSERT_TRUE(program_->WaitForChild(a, kListClass)) << Log();
    const QRect listA = program_->Focus().focusAt;
    session_.Keys({QStringLiteral("alt+w"), QStringLiteral("2")});
    ASSERT_TRUE(program_->WaitForChild(b, kListClass)) << Log();
    // A topic only B has, first in its list and selected.
    session_.Keys({QStringLiteral("Insert")});
    ASSERT_TRUE(program_->WaitForFocus(DialogInFront)) << Log();
    session_.Type(QStringLiteral("Aardvark"));
    session_.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(program_->WaitForChild(QStringLiteral("Aardvark"), kEditClass)) << Log();
    session_.Type(QStringLiteral("dropped"));
    session_.Keys({QStringLiteral("shift+F12"), QStringLiteral("ctrl+F4")});
    ASSERT_TRUE(program_->WaitForChild(b, kListClass)) << Log();
    const QRect listB = program_->Focus().focusAt;
    ASSERT_TRUE(listA.isValid() && listB.isValid()) << Log();

    const QPoint from(listB.left() + listB.width() / 4, listB.top() + 8);
    const QPoint to = listA.center();
    auto at = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    session_.XDoTool(QStringList{QStringLiteral("mousemove")} + at(from));
    session_.XDoTool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (const QPoint step : {from + QPoint(30, 4), (from + to) / 2, to})
        session_.XDoTool(QStringList{QStringLiteral("mousemove")} + at(step));
    session_.XDoTool({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(program_->WaitForChild(b, kListClass))
        << Shoot(QStringLiteral("dropped")).toStdString() << Log();

    session_.Keys({QStringLiteral("alt+w"), QStringLiteral("1"), QStringLiteral("ctrl+s")});
    EXPECT_TRUE(WaitFor([&] { return Topics(a).contains(QStringLiteral("Aardvark")); }, 5000))
        << Topics(a).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(TopicText(a, QStringLiteral("Aardvark")).trimmed(), QStringLiteral("dropped"));
}

// Down and Enter in a notebook's list open the second topic, however the notebook came.
TEST_F(RealDisplay, AFreshlyOpenedListTakesDownAndEnter) {
    const QString a = Example(QStringLiteral("A.LFB"));
    const QString b = Example(QStringLiteral("B.LFB"));
    ASSERT_TRUE(Launch(a)) << Log();
    session_.Keys({QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(program_->WaitForChild(kExampleTopics[1], kEditClass)) << Log();

    ASSERT_TRUE(Open(b)) << Log();
    session_.Keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(program_->WaitForChild(kExampleTopics[2], kEditClass)) << Log();
}

TEST_F(RealDisplay, AfterRenameTheListStillTakesKeys) {
    const QString a = Example(QStringLiteral("A.LFB"));
    ASSERT_TRUE(Launch(a)) << Log();
    session_.Keys({QStringLiteral("ctrl+r")});
    ASSERT_TRUE(program_->WaitForFocus(DialogInFront)) << Log();
    session_.Type(QStringLiteral("Aardvark"));
    session_.Keys({QStringLiteral("Return")});
    // Topics link to the renamed one: the question whether their links should follow.
    ASSERT_TRUE(program_->WaitForFocus(BoxInFront)) << Log();
    session_.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(program_->WaitForChild(a, kListClass)) << Log();
    session_.Keys({QStringLiteral("Down"), QStringLiteral("Return")});
    EXPECT_TRUE(program_->WaitForChild(kExampleTopics[1], kEditClass)) << Log();
}

// Typing goes on into the editor after each Save Topic; both pieces reach the notebook.
TEST_F(RealDisplay, TheEditorKeepsTheKeyboardAfterSaveTopic) {
    const QString a = Example(QStringLiteral("A.LFB"));
    ASSERT_TRUE(Launch(a)) << Log();
    session_.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(program_->WaitForChild(kExampleTopics[0], kEditClass)) << Log();
    session_.Type(QStringLiteral("first "));
    session_.Keys({QStringLiteral("shift+F12")});
    ASSERT_TRUE(program_->WaitForChild(kExampleTopics[0], kEditClass)) << Log();
    session_.Type(QStringLiteral("second "));
    session_.Keys({QStringLiteral("shift+F12")});
    ASSERT_TRUE(program_->WaitForChild(kExampleTopics[0], kEditClass)) << Log();
    session_.Keys({QStringLiteral("ctrl+F4")});
    ASSERT_TRUE(program_->WaitForChild(a, kListClass)) << Log();
    session_.Keys({QStringLiteral("alt+F12")});
    EXPECT_TRUE(WaitFor(
        [&] { return TopicText(a, kExampleTopics[0]).startsWith(QStringLiteral("first second ")); },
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
        OrganizerCommand{"DeleteTopic",
                         {QStringLiteral("Delete")},
                         {{QStringLiteral("Return")}},
                         Without(kExampleTopics, {QStringLiteral("Creating topics"),
                                                  QStringLiteral("Importing and merging")})},
        // The renamed topic stays selected: the second Del takes it.
        // Topics link to it, so the rename asks whether their links should follow (Return: Yes).
        OrganizerCommand{
            "RenameTopic",
            {QStringLiteral("ctrl+r")},
            {{QStringLiteral("type:Zebra"), QStringLiteral("Return")}, {QStringLiteral("Return")}},
            Without(kExampleTopics, {QStringLiteral("Creating topics")})},
        OrganizerCommand{"SaveLeafbook",
                         {QStringLiteral("alt+F12")},
                         {},
                         Without(kExampleTopics, {QStringLiteral("Creating topics")})},
        // Print dialog: the output file field, then Print.
        OrganizerCommand{"PrintTopic",
                         {QStringLiteral("ctrl+p")},
                         {{QStringLiteral("alt+f"), QStringLiteral("ctrl+a"),
                           QStringLiteral("type:{dir}/B.pdf"), QStringLiteral("Return")}},
                         Without(kExampleTopics, {QStringLiteral("Creating topics")}),
                         QStringLiteral("B.pdf")},
        // The text file, then the identifying line as offered.
        OrganizerCommand{
            "MergeTopics",
            {QStringLiteral("alt+t"), QStringLiteral("m")},
            {{QStringLiteral("type:B.TXT"), QStringLiteral("Return")}, {QStringLiteral("Return")}},
            Without(kExampleTopics, {QStringLiteral("Creating topics")}),
            QStringLiteral("B.TXT")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lfb::realdisplay
