// The seam's implementation: one top-level window, found files, quitting, and handing
// generated files to another program when LEAFBOOKS_HELP_VIEWER names one.
#include "ScriptedUi.h"
#include "ViewerTestSupport.h"

#include "helpviewer/HelpWindow.h"
#include "helpviewer/QtHelpViewer.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace lfb::helpview;
using namespace lfb::helpview::test;
using ::testing::HasSubstr;

namespace {

std::string dataFolder() {
    return std::filesystem::path(halibutFile("guide.hlp")).parent_path().string();
}

void processDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class Viewer : public ::testing::Test {
protected:
    void SetUp() override {
        qunsetenv(kViewerVariable);
        viewer.setSearchFolders({dataFolder()});
    }
    void TearDown() override { qunsetenv(kViewerVariable); }

    lfb::test::ScriptedUi ui;
    QtHelpViewer viewer;
};

TEST_F(Viewer, OneTopLevelWindowServesEveryRequest) {
    // Found in the search folder although the name's case differs.
    ASSERT_TRUE(viewer.showContents("GUIDE.HLP"));
    HelpWindow* window = viewer.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->currentTopic()->title, "Contents");

    ASSERT_TRUE(viewer.showKeyword("guide.hlp", "soil types"));
    EXPECT_EQ(viewer.window(), window);
    EXPECT_EQ(window->currentTopic()->title, "Section 1.2: Choosing the soil");
    // The same file is not read again: Back still knows the contents.
    EXPECT_TRUE(window->goBack());
    EXPECT_EQ(window->currentTopic()->title, "Contents");

    ASSERT_TRUE(viewer.showContents("large.hlp"));
    EXPECT_EQ(viewer.window(), window);
    EXPECT_EQ(window->file()->title, "Large Help");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Viewer, QuitClosesTheWindowAndTheNextRequestOpensAnother) {
    ASSERT_TRUE(viewer.showContents("guide.hlp"));
    EXPECT_TRUE(viewer.quit("guide.hlp"));
    processDeletes();
    EXPECT_EQ(viewer.window(), nullptr);
    EXPECT_TRUE(viewer.quit("guide.hlp")); // nothing open: nothing to do
    ASSERT_TRUE(viewer.showKeyword("guide.hlp", "unknown word"));
    ASSERT_NE(viewer.window(), nullptr);
    EXPECT_TRUE(viewer.window()->indexShown());
}

TEST_F(Viewer, MissingFileIsReportedAndOpensNoWindow) {
    EXPECT_FALSE(viewer.showContents("LEAFBOOK.HLP"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Cannot find the help file LEAFBOOK.HLP.");
    processDeletes();
    EXPECT_EQ(viewer.window(), nullptr);
}

TEST_F(Viewer, HelpOnHelpUsesTheInstalledFileOrTheBuiltInText) {
    ASSERT_TRUE(viewer.showHelpOnHelp("guide.hlp"));
    EXPECT_EQ(viewer.window()->file()->title, "How to Use Help");

    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(QString::fromStdString(halibutFile("guide.hlp")),
                            dir.filePath(QStringLiteral("winhelp.hlp"))));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(halibutFile("large.hlp")),
                            dir.filePath(QStringLiteral("app.hlp"))));
    ASSERT_TRUE(viewer.showHelpOnHelp(dir.filePath(QStringLiteral("app.hlp")).toStdString()));
    EXPECT_EQ(viewer.window()->file()->title, "Garden Planner Help");
}

TEST_F(Viewer, OpenFileShowsTheContentsInTheWindow) {
    ASSERT_TRUE(viewer.openFile(halibutFile("large.hlp")));
    ASSERT_NE(viewer.window(), nullptr);
    EXPECT_EQ(viewer.window()->currentTopic()->title, "Contents");
}

// A program at `script` that writes its argument count and arguments, one a line, to `record`.
void WriteRecordingProgram(const QString& script, const QString& record) {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral(
                "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                .arg(record)
                .toUtf8());
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// What the recording program was started with, once it has run.
QString Recorded(const QString& record) {
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(record) && !deadline.hasExpired())
        QTest::qWait(20);
    QFile f(record);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST_F(Viewer, OpenFileStartsTheNamedViewerWithTheFileAsOneArgument) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("viewer.sh"));
    const QString record = dir.filePath(QStringLiteral("arguments.txt"));
    WriteRecordingProgram(script, record);
    // A name a shell would split and run: the viewer must get it untouched.
    const QString odd = dir.filePath(QStringLiteral("my notes; touch pwned.hlp"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(halibutFile("guide.hlp")), odd));
    qputenv(kViewerVariable, script.toLocal8Bit());

    ASSERT_TRUE(viewer.openFile(odd.toStdString()));
    EXPECT_EQ(Recorded(record), QStringLiteral("1\n") + odd + QStringLiteral("\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned.hlp"))));
    EXPECT_EQ(viewer.window(), nullptr); // the built-in window stays closed

    qputenv(kViewerVariable, dir.filePath(QStringLiteral("no-such-program")).toLocal8Bit());
    EXPECT_FALSE(viewer.openFile(odd.toStdString()));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_THAT(ui.boxes[0].text, HasSubstr("no-such-program"));
}

TEST_F(Viewer, WebHelpGoesToTheDesktopsOpener) {
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("arguments.txt"));
    WriteRecordingProgram(dir.filePath(QString::fromLatin1(kDesktopOpener)), record);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit() + ":" + path);
    const QString page = dir.filePath(QStringLiteral("my notes-help/index.html"));
    QDir().mkpath(dir.filePath(QStringLiteral("my notes-help")));
    QFile(page).open(QIODevice::WriteOnly);

    const bool opened = viewer.openFile(page.toStdString());
    qputenv("PATH", path);
    ASSERT_TRUE(opened);
    EXPECT_EQ(Recorded(record), QStringLiteral("1\n") + page + QStringLiteral("\n"));
    EXPECT_EQ(viewer.window(), nullptr);
    EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
