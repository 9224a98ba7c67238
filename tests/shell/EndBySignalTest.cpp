// The real program with a notebook open, ended from outside: SIGTERM and SIGHUP end it at
// once and cleanly, SIGKILL at once; in each case its work area stays, with a record that
// the next start finds as left behind. The same while the start-up asks about the areas an
// earlier run left: they all stay as they were.
#include "LeftWorkArea.h"
#include "recovery/OrphanedAreas.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <map>

namespace lfb {
namespace {

constexpr int kStartMs = 15000;

struct SignalCase {
    const char* label;
    int signal;
    bool handled; // ended through the program's own exit, not by the kernel
};

// A notebook of one topic "Only" at `path`, made in the scratch folder `make`.
void WriteOneTopicNotebook(const std::string& path, const QString& make) {
    Notebook book;
    book.workDir = make.toStdString();
    ASSERT_TRUE(QDir().mkpath(make));
    const std::string work = NextWorkFileName(book);
    ASSERT_TRUE(WriteWorkFile(work, "kept\n"));
    book.topics.AddTopic("Only", work);
    ASSERT_TRUE(SaveNotebook(book, path));
}

// The program in `tmp` on `notebook`, offscreen, with its state (work areas) in `state`.
void StartProgram(QProcess& program, const QTemporaryDir& tmp, const QString& state,
                  const std::string& notebook, const QProcessEnvironment& extra = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), state);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.path());
    for (const QString& name : extra.keys())
        env.insert(name, extra.value(name));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(LEAFBOOKS_EXE), {QString::fromStdString(notebook)});
    ASSERT_TRUE(program.waitForStarted(kStartMs));
}

// This process's XDG_STATE_HOME set to `state` while it lives, to find or make work areas
// where the program keeps them.
class StateHome {
public:
    explicit StateHome(const QString& state) : previous_(qgetenv("XDG_STATE_HOME")) {
        qputenv("XDG_STATE_HOME", state.toLocal8Bit());
    }
    ~StateHome() { qputenv("XDG_STATE_HOME", previous_); }
    StateHome(const StateHome&) = delete;
    StateHome& operator=(const StateHome&) = delete;

private:
    QByteArray previous_;
};

class EndBySignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndBySignal, KeepsTheWorkAreaForTheNextStart) {
    const SignalCase c = GetParam();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString state = tmp.path() + QStringLiteral("/state");
    const std::string notebook = (tmp.path() + QStringLiteral("/Kept.LFB")).toStdString();
    WriteOneTopicNotebook(notebook, tmp.path() + QStringLiteral("/make"));
    QProcess program;
    StartProgram(program, tmp, state, notebook);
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

    const std::vector<OrphanedArea> left = [&] {
        StateHome home(state);
        return FindOrphanedAreas();
    }();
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

// Every file of the work areas in `state`, with its bytes.
std::map<QString, QByteArray> AreaFiles(const QString& state) {
    std::map<QString, QByteArray> files;
    QDirIterator it(state, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files[file.fileName()] = file.readAll();
    }
    return files;
}

// A signal while the start-up asks whether to take back what an earlier run left: the question
// closes unanswered, the program ends as a signal ends it elsewhere, and both left areas stay
// as they were for the next start. Nothing more is asked or opened, so no area of this run
// (the command line's notebook) is left beside them.
TEST(EndBySignalAtTheRecoveryQuestion, LeavesEveryAreaAsItWasForTheNextStart) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString state = tmp.path() + QStringLiteral("/state");
    const std::string book = (tmp.path() + QStringLiteral("/Book.LFB")).toStdString();
    const std::string other = (tmp.path() + QStringLiteral("/Other.LFB")).toStdString();
    WriteOneTopicNotebook(book, tmp.path() + QStringLiteral("/make-book"));
    WriteOneTopicNotebook(other, tmp.path() + QStringLiteral("/make-other"));
    {
        StateHome home(state);
        test::LeaveWorkArea(book, "Only", "kept\n", "typed in Book\n");
        test::LeaveWorkArea(other, "Only", "kept\n", "typed in Other\n");
    }
    const std::map<QString, QByteArray> before = AreaFiles(state);

    const QString focusLog = tmp.path() + QStringLiteral("/focus.log");
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("LEAFBOOKS_FOCUS_LOG"), focusLog);
    QProcess program;
    StartProgram(program, tmp, state, book, extra);
    auto asking = [&] {
        QFile log(focusLog);
        return log.open(QIODevice::ReadOnly) &&
               log.readAll().contains(QByteArrayLiteral("top=StyledMessageBox"));
    };
    ASSERT_TRUE(QTest::qWaitFor(asking, kStartMs)) << "the recovery question shows";

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(kStartMs)) << "ends promptly";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 128 + SIGTERM);

    EXPECT_EQ(AreaFiles(state), before);
    EXPECT_EQ(QDir(state + QStringLiteral("/leafbooks"))
                  .entryList({QStringLiteral("NTWORK*")}, QDir::Dirs)
                  .size(),
              2);
    StateHome home(state);
    const std::vector<OrphanedArea> left = FindOrphanedAreas();
    ASSERT_EQ(left.size(), 2u);
    for (const OrphanedArea& area : left)
        EXPECT_TRUE(area.hasChanges) << area.workDir;
}

} // namespace
} // namespace lfb
