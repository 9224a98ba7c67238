// The real program with a notebook open, ended from outside: SIGTERM and SIGHUP end it at
// once and cleanly, SIGKILL at once; in each case its work area stays, with a record that
// the next start finds as left behind.
#include "recovery/OrphanedAreas.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace lfb {
namespace {

constexpr int kStartMs = 15000;

struct SignalCase {
    const char* label;
    int signal;
    bool handled; // ended through the program's own exit, not by the kernel
};

class EndBySignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndBySignal, KeepsTheWorkAreaForTheNextStart) {
    const SignalCase c = GetParam();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString state = tmp.path() + QStringLiteral("/state");
    // A notebook of one topic.
    const std::string notebook = (tmp.path() + QStringLiteral("/Kept.LFB")).toStdString();
    {
        Notebook book;
        book.workDir = (tmp.path() + QStringLiteral("/make")).toStdString();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(book.workDir)));
        const std::string work = NextWorkFileName(book);
        ASSERT_TRUE(WriteWorkFile(work, "kept\n"));
        book.topics.AddTopic("Only", work);
        ASSERT_TRUE(SaveNotebook(book, notebook));
    }
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), state);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.path());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(LEAFBOOKS_EXE), {QString::fromStdString(notebook)});
    ASSERT_TRUE(program.waitForStarted(kStartMs));
    // The notebook is open once its work area has a record.
    const QString areas = state + QStringLiteral("/leafbooks");
    auto record = [&] {
        const QStringList dirs = QDir(areas).entryList({QStringLiteral("NTWORK*")}, QDir::Dirs);
        return !dirs.isEmpty() && QFile::exists(areas + QStringLiteral("/") + dirs.front() +
                                                QStringLiteral("/RECORD"));
    };
    ASSERT_TRUE(QTest::qWaitFor(record, kStartMs));

    ::kill(static_cast<pid_t>(program.processId()), c.signal);
    ASSERT_TRUE(program.waitForFinished(kStartMs)) << "ends promptly";
    if (c.handled) {
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 128 + c.signal);
    } else {
        EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    }

    const QByteArray previous = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", state.toLocal8Bit());
    const std::vector<OrphanedArea> left = FindOrphanedAreas();
    qputenv("XDG_STATE_HOME", previous);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].record.notebook, notebook);
    // The topic's text is still only in the notebook file, which adopting the area reads.
    EXPECT_TRUE(left[0].record.storedTopics);
    EXPECT_TRUE(left[0].record.topics.empty());
    Notebook adopted;
    ASSERT_TRUE(AdoptArea(left[0], adopted));
    EXPECT_EQ(adopted.topics.SortedNames(), std::vector<std::string>{"Only"});
    const std::optional<std::string> work = adopted.topics.WorkPathOf("Only");
    ASSERT_TRUE(work);
    EXPECT_EQ(ReadStoredText(*work).text, "kept\n");
    DiscardArea(left[0].workDir);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndBySignal,
                         ::testing::Values(SignalCase{"Term", SIGTERM, true},
                                           SignalCase{"Hangup", SIGHUP, true},
                                           SignalCase{"Kill", SIGKILL, false}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace lfb
