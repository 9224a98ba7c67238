// The lists of places on a real display: a row chosen in Find in Topics or Links to This
// Topic brings the frame in front of the list, with the topic's editor taking the keys.
#include "RealDisplayFixture.h"

namespace lfb::realdisplay {
namespace {

TEST_F(RealDisplay, AChosenSearchResultOpensItsEditorInFront) {
    const QString a = Example(QStringLiteral("A.LFB"));
    ASSERT_TRUE(Launch(a)) << Log();
    session_.Keys({QStringLiteral("alt+s"), QStringLiteral("t")}); // Search > Find in Topics
    ASSERT_TRUE(WaitFor(
        [&] { return session_.ActiveWindowTitle() == QStringLiteral("Find in Topics"); }, 10000))
        << Log();
    session_.Type(QStringLiteral("Rename a topic"));
    session_.Keys({QStringLiteral("Return"), QStringLiteral("Tab"),
                   QStringLiteral("Return")}); // search, to the results, choose the first
    EXPECT_TRUE(program_->WaitForChild(kExampleTopics[0], kEditClass))
        << Shoot(QStringLiteral("chosen")).toStdString() << Log();
    EXPECT_EQ(session_.ActiveWindowTitle().startsWith(kFrameTitle), true)
        << session_.ActiveWindowTitle().toStdString();
}

// A list still showing behind the frame must not keep the program alive after Exit.
TEST_F(RealDisplay, ExitEndsTheProgramWithAListOfPlacesOpen) {
    ASSERT_TRUE(Launch(Example(QStringLiteral("A.LFB")))) << Log();
    session_.Keys({QStringLiteral("alt+s"), QStringLiteral("t")});
    ASSERT_TRUE(WaitFor(
        [&] { return session_.ActiveWindowTitle() == QStringLiteral("Find in Topics"); }, 10000))
        << Log();
    session_.Type(QStringLiteral("topic"));
    session_.Keys({QStringLiteral("Return"), QStringLiteral("Tab"), QStringLiteral("Return")});
    ASSERT_TRUE(program_->WaitForChild(kExampleTopics[0], kEditClass)) << Log();
    session_.Keys({QStringLiteral("ctrl+q")});
    EXPECT_EQ(program_->WaitForExit(10000), 0) << Shoot(QStringLiteral("exit")).toStdString();
}

TEST_F(RealDisplay, AChosenLinkOpensItsEditorInFront) {
    const QString a = Example(QStringLiteral("A.LFB"));
    ASSERT_TRUE(Launch(a)) << Log();
    session_.Keys(
        {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down")}); // Linking topics
    session_.Keys({QStringLiteral("alt+s"), QStringLiteral("l")}); // Search > Links to This Topic
    ASSERT_TRUE(WaitFor(
        [&] { return session_.ActiveWindowTitle().startsWith(QStringLiteral("Links to")); }, 10000))
        << Log();
    session_.Keys({QStringLiteral("Down"),
                   QStringLiteral("Return")}); // the second topic linking to it: Welcome
    EXPECT_TRUE(program_->WaitForChild(kExampleTopics[6], kEditClass))
        << Shoot(QStringLiteral("chosen")).toStdString() << Log();
}

} // namespace
} // namespace lfb::realdisplay
