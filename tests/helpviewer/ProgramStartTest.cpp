// The real program started on a help file: the file is known by its content, not its name,
// and opens in the viewer alone (no frame), on a private X server.
#include "XServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using lfb::test::XServer;

TEST(ProgramStart, AHelpFileOfAnyNameOpensInTheViewerAlone) {
    XServer x;
    if (!x.running())
        GTEST_SKIP() << x.reason();
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("garden.dat"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(LEAFBOOKS_HELP_TEST_DATA "/guide.hlp"), file));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TMPDIR"), dir.path()); // its own single-instance socket
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(LEAFBOOKS_EXE), {file});
    ASSERT_TRUE(program.waitForStarted(XServer::kStartMs));

    EXPECT_TRUE(x.waitForWindow(QStringLiteral("^Garden Planner Help$")));
    EXPECT_TRUE(x.windowsNamed(QStringLiteral("^LeafBooks")).isEmpty());
    program.terminate();
    if (!program.waitForFinished(XServer::kStartMs))
        program.kill();
}

} // namespace
