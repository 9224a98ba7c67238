// A second start with a notebook, on a real desktop: the running program's frame comes back
// from an icon to the front and opens the notebook, whose list then has the keyboard; the
// second start ends with status 1.
#include "RealDisplayFixture.h"

namespace lfb::realdisplay {
namespace {

using SecondStart = RealDisplay;

TEST_F(SecondStart, HandsItsNotebookToTheRunningProgramWhichComesToTheFront) {
    const QString first = Example(QStringLiteral("First.LFB"));
    const QString second = Example(QStringLiteral("Second.LFB"));
    ASSERT_TRUE(Launch(first)) << Log();
    session_.XDoTool({QStringLiteral("getactivewindow"), QStringLiteral("windowminimize")});
    ASSERT_TRUE(WaitFor([this] { return session_.ActiveWindowTitle() != kFrameTitle; }, 10000))
        << Shoot(QStringLiteral("minimized")).toStdString();

    Program later(session_, dir_.path());
    ASSERT_TRUE(later.Start({second}));
    EXPECT_EQ(later.WaitForExit(15000), 1);
    EXPECT_TRUE(program_->WaitForChild(second, kListClass)) << Log();
    EXPECT_EQ(session_.ActiveWindowTitle(), kFrameTitle);
    // The first notebook is still open beside it, in the same program.
    session_.Keys({QStringLiteral("ctrl+Tab")});
    EXPECT_TRUE(program_->WaitForChild(first, kListClass)) << Log();
    Shoot(QStringLiteral("handed"));
}

} // namespace
} // namespace lfb::realdisplay
