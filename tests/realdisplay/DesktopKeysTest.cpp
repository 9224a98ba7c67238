// The keys a Linux desktop user expects, besides the program's own: Ctrl+S saves what the
// active window holds, F1 opens the help, Ctrl+F finds, Ctrl+Q ends the program.
#include "RealDisplayFixture.h"

namespace lfb::realdisplay {
namespace {

TEST_F(RealDisplay, CtrlSSavesTheTopicInAnEditorAndTheNotebookInAnOrganizer) {
    const QString a = Example(QStringLiteral("A.LFB"));
    ASSERT_TRUE(Launch(a)) << Log();
    session_.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(program_->WaitForChild(kExampleTopics[0], kEditClass)) << Log();
    session_.Type(QStringLiteral("saved "));
    session_.Keys({QStringLiteral("ctrl+s")});
    // Saved: closing asks nothing, and the list has the keyboard again.
    session_.Keys({QStringLiteral("ctrl+F4")});
    ASSERT_TRUE(program_->WaitForChild(a, kListClass))
        << Shoot(QStringLiteral("closed")).toStdString() << Log();
    session_.Keys({QStringLiteral("ctrl+s")});
    EXPECT_TRUE(WaitFor(
        [&] { return TopicText(a, kExampleTopics[0]).startsWith(QStringLiteral("saved ")); }, 5000))
        << TopicText(a, kExampleTopics[0]).toStdString();
}

TEST_F(RealDisplay, F1HelpsCtrlFFindsCtrlQEnds) {
    ASSERT_TRUE(Launch(Example(QStringLiteral("A.LFB")))) << Log();
    session_.Keys({QStringLiteral("F1")});
    EXPECT_TRUE(WaitFor(
        [&] { return session_.ActiveWindowTitle() == QStringLiteral("LeafBooks Help"); }, 10000))
        << session_.ActiveWindowTitle().toStdString();
    session_.Keys({QStringLiteral("alt+F4")});
    ASSERT_TRUE(WaitFor([&] { return session_.ActiveWindowTitle() == kFrameTitle; }, 10000));

    session_.Keys({QStringLiteral("ctrl+f")});
    EXPECT_TRUE(
        WaitFor([&] { return session_.ActiveWindowTitle() == QStringLiteral("Search"); }, 10000))
        << session_.ActiveWindowTitle().toStdString();
    session_.Keys({QStringLiteral("Escape")});
    ASSERT_TRUE(WaitFor([&] { return session_.ActiveWindowTitle() == kFrameTitle; }, 10000));

    session_.Keys({QStringLiteral("ctrl+q")});
    EXPECT_EQ(program_->WaitForExit(10000), 0);
}

} // namespace
} // namespace lfb::realdisplay
