// The program started on a help file: the file is known by its content, not its name, and
// opens in the viewer alone, with no frame.
#include "RealDisplayFixture.h"

namespace lfb::realdisplay {
namespace {

using HelpFileStart = RealDisplay;

TEST_F(HelpFileStart, AHelpFileOfAnyNameOpensInTheViewerAlone) {
    const QString file = dir_.filePath(QStringLiteral("garden.dat"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEAFBOOKS_HELP_TEST_DATA "/guide.hlp"), file));
    ASSERT_TRUE(program_->Start({file}));
    EXPECT_TRUE(WaitFor(
        [this] { return session_.ActiveWindowTitle() == QStringLiteral("Garden Planner Help"); },
        15000))
        << Shoot(QStringLiteral("viewer")).toStdString();
    const QString frames = session_.XDoTool(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         QStringLiteral("^") + kFrameTitle + QStringLiteral("$")});
    EXPECT_TRUE(frames.isEmpty());
}

} // namespace
} // namespace lfb::realdisplay
