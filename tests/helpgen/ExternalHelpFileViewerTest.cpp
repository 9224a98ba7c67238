// Generated help files open in an outside program; the program's own help stays inside.
#include "helpgen/ExternalHelpFileViewer.h"
#include "EnvGuard.h"
#include "HelpFixture.h"
#include "RecordingHelpViewer.h"
#include "ScriptedUi.h"
#include "helpgen/HelpFileCommand.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gmock/gmock.h>

#include <filesystem>

namespace lfb::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

TEST(HelpFileOpenCommand, PrefersTheVariableThenTheDesktopOpener) {
    TempDir dir;
    {
        EnvGuard viewer(kHelpViewerVariable, "wine 'C:/Program Files/viewer.exe'");
        const auto command = HelpFileOpenCommand("/h/My Book.HLP");
        ASSERT_TRUE(command);
        EXPECT_EQ(command->program, "wine");
        EXPECT_EQ(command->arguments,
                  (std::vector<std::string>{"C:/Program Files/viewer.exe", "/h/My Book.HLP"}));
    }
    EnvGuard viewer(kHelpViewerVariable, std::nullopt);
    {
        EnvGuard path("PATH", dir.file("empty"));
        EXPECT_EQ(HelpFileOpenCommand("/h/x.HLP"), std::nullopt);
    }
    fs::create_directory(dir.file("bin"));
    WriteFileBytes(dir.file("bin/xdg-open"), "#!/bin/sh\n");
    fs::permissions(dir.file("bin/xdg-open"), fs::perms::owner_all);
    EnvGuard path("PATH", dir.file("bin"));
    const auto command = HelpFileOpenCommand("/h/x.HLP");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->program, "xdg-open");
    EXPECT_EQ(command->arguments, (std::vector<std::string>{"/h/x.HLP"}));
}

TEST(ExternalHelpFileViewer, StartsTheProgramAndPassesOtherRequestsOn) {
    ScriptedUi ui;
    TempDir dir;
    RecordingHelpViewer inner;
    ExternalHelpFileViewer viewer(inner);
    const std::string script = dir.file("viewer.sh");
    WriteFileBytes(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"$1.opened\"\n");
    fs::permissions(script, fs::perms::owner_all);
    EnvGuard program(kHelpViewerVariable, script);
    const std::string help = dir.file("a;rm -rf ~.HLP");
    EXPECT_TRUE(viewer.openFile(help));
    const QDeadlineTimer deadline(10000);
    while (!FileThere(help + ".opened") && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_EQ(ReadFileBytes(help + ".opened"), help);
    EXPECT_TRUE(viewer.showKeyword("LEAFBOOK.HLP", "Index"));
    EXPECT_THAT(inner.requests, ElementsAre("keyword LEAFBOOK.HLP Index"));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST(ExternalHelpFileViewer, SaysWhenNoProgramCanOpenTheFile) {
    ScriptedUi ui;
    RecordingHelpViewer inner;
    ExternalHelpFileViewer viewer(inner);
    {
        EnvGuard program(kHelpViewerVariable, std::nullopt);
        EnvGuard path("PATH", "/nonexistent");
        EXPECT_FALSE(viewer.openFile("/h/x.HLP"));
    }
    {
        EnvGuard program(kHelpViewerVariable, "/nonexistent/viewer");
        EXPECT_FALSE(viewer.openFile("/h/x.HLP"));
    }
    EXPECT_THAT(ui.texts(),
                ElementsAre(testing::StartsWith("No program can open the help file '/h/x.HLP'."),
                            "Error 2 occurred when starting the program for the help file "
                            "'/h/x.HLP'."));
    EXPECT_TRUE(inner.requests.empty());
}

} // namespace
} // namespace lfb::test
