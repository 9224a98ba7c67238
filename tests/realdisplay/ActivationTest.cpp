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

// A command given in Organizer B: its keys, then (when it opens a dialog) the text typed
// into it and the keys that end it, then the keys that answer a question that follows.
struct OrganizerCommand {
    const char* name;
    QStringList keys;
    QString typed;
    QStringList closing;
    QStringList topicsAfter; // B's topics once the command and one more Del were saved
    QStringList answer = {};
};

void PrintTo(const OrganizerCommand& command, std::ostream* out) { *out << command.name; }

class BusyCommandInB : public RealDisplay, public ::testing::WithParamInterface<OrganizerCommand> {};

TEST_P(BusyCommandInB, LeavesBActiveWithItsListFocused) {
    const OrganizerCommand& command = GetParam();
    const QString a = Example("A.LFB");
    const QString b = Example("B.LFB");
    ASSERT_TRUE(Launch(a)) << Log();
    ASSERT_TRUE(Open(b)) << Log();
    session_.Keys({"alt+w", "t"}); // Window > Tile
    session_.Keys({"Return"});
    ASSERT_TRUE(program_->WaitForChild(b, kListClass)) << Log();

    session_.Keys(command.keys);
    if (!command.closing.isEmpty()) {
        ASSERT_TRUE(program_->WaitForFocus(DialogInFront)) << Log();
        if (!command.typed.isEmpty())
            session_.Type(command.typed);
        session_.Keys(command.closing);
    }
    if (!command.answer.isEmpty()) {
        ASSERT_TRUE(program_->WaitForFocus(BoxInFront)) << Log();
        session_.Keys(command.answer);
    }
    EXPECT_TRUE(program_->WaitForChild(b, kListClass)) << Shoot("after").toStdString() << Log();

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
        OrganizerCommand{"DeleteTopic", {"Delete"}, {}, {"Return"},
                         Without(kExampleTopics, {"Creating topics", "Importing and merging"})},
        // The renamed topic stays selected: the second Del takes it. Topics link to it, so
        // the rename asks whether their links should follow (Return: Yes).
        OrganizerCommand{"RenameTopic", {"ctrl+r"}, "Zebra", {"Return"},
                         Without(kExampleTopics, {"Creating topics"}), {"Return"}},
        OrganizerCommand{"SaveLeafbook", {"alt+F12"}, {}, {},
                         Without(kExampleTopics, {"Creating topics"})}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lfb::realdisplay
