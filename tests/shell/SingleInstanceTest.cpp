// Two real starts of the program: the second brings the first back (handing over the notebook
// it was given) and ends with status 1; a socket left by a killed first start does not stop
// the next one.
#include "recovery/WorkAreaRecord.h"
#include "shell/SingleInstance.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lfb {
namespace {

constexpr int kStartMs = 15000;
const QByteArray kRestoredNote = "brought back to the front by a second start";

// A Unix socket bound at `path` (its file made), or -1.
int BoundSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    ::close(fd);
    return -1;
}

class SecondStart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        // A private temporary folder keeps these starts apart from any other LeafBooks.
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env_.insert(QStringLiteral("TMPDIR"), tmp_.path());
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp_.path());
        env_.insert(QStringLiteral("XDG_STATE_HOME"), tmp_.path() + QStringLiteral("/state"));
        // The socket's name as the started programs find it.
        const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", tmp_.path().toLocal8Bit());
        socket_ = SingleInstance::ServerName("LeafFrame", "LeafBooks");
        qputenv("XDG_RUNTIME_DIR", previous);
    }
    void TearDown() override {
        for (auto& p : started_)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
    }

    QProcess* Start(const QStringList& arguments = {}, const QString& folder = {}) {
        started_.push_back(std::make_unique<QProcess>());
        QProcess* p = started_.back().get();
        p->setProcessEnvironment(env_);
        p->setWorkingDirectory(folder.isEmpty() ? tmp_.path() : folder);
        p->start(QStringLiteral(LEAFBOOKS_EXE), arguments);
        EXPECT_TRUE(p->waitForStarted(kStartMs));
        return p;
    }
    // Starts the program and waits until it ended; its exit status.
    int RunSecond(const QStringList& arguments = {}, const QString& folder = {}) {
        QProcess* p = Start(arguments, folder);
        EXPECT_TRUE(p->waitForFinished(kStartMs));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        return p->exitCode();
    }
    static bool Noted(QProcess* first, QByteArray& seen) {
        seen += first->readAllStandardError();
        return seen.contains(kRestoredNote);
    }

    QTemporaryDir tmp_;
    QProcessEnvironment env_;
    QString socket_;
    std::vector<std::unique_ptr<QProcess>> started_;
};

TEST_F(SecondStart, EndsWithStatus1AndTheFirstIsBroughtBack) {
    QProcess* first = Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket_); }, kStartMs));

    EXPECT_EQ(RunSecond(), 1);
    QByteArray seen;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Noted(first, seen); }, kStartMs));
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(SecondStart, ALeftoverSocketOfAKilledStartDoesNotBlock) {
    QProcess* crashed = Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket_); }, kStartMs));
    crashed->kill();
    crashed->waitForFinished();
    ASSERT_TRUE(QFile::exists(socket_)); // left behind

    QProcess* next = Start();
    // It runs on and answers the start after it.
    QTest::qWait(1000);
    EXPECT_EQ(next->state(), QProcess::Running);
    EXPECT_EQ(RunSecond(), 1);
    QByteArray seen;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Noted(next, seen); }, kStartMs));
}

// True once a work area under `folder` records the notebook named `name`: it was opened,
// wherever the program keeps its work areas inside the folder.
bool SomeAreaRecords(const QString& folder, const QByteArray& name) {
    QDirIterator it(folder, {QString::fromLatin1(kWorkAreaRecordName)}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("/" + name + "\n"))
            return true;
    }
    return false;
}

// A notebook of one topic, "Handed.LFB" in `folder`.
bool MakeHandedNotebook(const QString& folder) {
    Notebook book;
    book.workDir = (folder + QStringLiteral("/make")).toStdString();
    const std::string work = QDir().mkpath(QString::fromStdString(book.workDir))
                                 ? NextWorkFileName(book)
                                 : std::string();
    const bool made = !work.empty() && WriteWorkFile(work, "handed over from a second start") &&
                      (book.topics.AddTopic("Only", work), true) &&
                      SaveNotebook(book, (folder + QStringLiteral("/Handed.LFB")).toStdString());
    QDir(QString::fromStdString(book.workDir)).removeRecursively();
    return made;
}

TEST_F(SecondStart, HandsItsNotebookToTheFirstWhichOpensIt) {
    ASSERT_TRUE(MakeHandedNotebook(tmp_.path()));
    QProcess* first = Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket_); }, kStartMs));
    ASSERT_FALSE(SomeAreaRecords(tmp_.path(), "Handed.LFB"));

    // From another folder, by a relative name.
    const QString elsewhere = tmp_.path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    EXPECT_EQ(RunSecond({QStringLiteral("../Handed.LFB")}, elsewhere), 1);
    QByteArray seen;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Noted(first, seen); }, kStartMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return SomeAreaRecords(tmp_.path(), "Handed.LFB"); },
        kStartMs));
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(SecondStart, AStartWhileTheFirstIsEndingOpensItsNotebookItself) {
    ASSERT_TRUE(MakeHandedNotebook(tmp_.path()));
    QProcess* first = Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket_); }, kStartMs));

    ::kill(static_cast<pid_t>(first->processId()), SIGTERM);
    QProcess* second = Start({QStringLiteral("Handed.LFB")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return SomeAreaRecords(tmp_.path(), "Handed.LFB"); },
                                kStartMs))
        << "the notebook was never opened";
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->state() == QProcess::NotRunning; }, kStartMs));
    EXPECT_EQ(second->state(), QProcess::Running);
    // It has the name now: the start after it is handed over to it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket_); }, kStartMs));
    EXPECT_EQ(RunSecond(), 1);
    QByteArray seen;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Noted(second, seen); }, kStartMs));
}

TEST_F(SecondStart, TheSocketIsInTheUsersRuntimeFolder) {
    EXPECT_EQ(QFileInfo(socket_).absolutePath(), tmp_.path() + QStringLiteral("/leafbooks"));
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket_); }, kStartMs));
    EXPECT_EQ(QFileInfo(tmp_.path() + QStringLiteral("/leafbooks")).permissions() & 0x0077, 0);
}

// Another user's program, listening on `path`: it accepts and answers nothing. Ends with
// the object.
class Squatter {
public:
    Squatter(const QString& privateFolder, const QString& path) {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(1);
            // First at the private folder's name too, so that it cannot be used.
            ::mkdir(privateFolder.toLocal8Bit().constData(), 0777);
            ::chmod(privateFolder.toLocal8Bit().constData(), 0777);
            const int fd = BoundSocket(path);
            const bool listening = fd >= 0 && ::listen(fd, 8) == 0;
            (void)!::write(ready[1], listening ? "y" : "n", 1);
            for (;;)
                ::close(::accept(fd, nullptr, nullptr));
        }
        char answer = 0;
        listening_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~Squatter() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool listening() const { return listening_; }

private:
    pid_t pid_ = -1;
    bool listening_ = false;
};

TEST_F(SecondStart, AnotherUsersSocketDoesNotStopTheStart) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "playing another user needs root";
    // No runtime folder: the name is in a folder everybody may write, where another user
    // was first, with the private folder and with a socket of that name.
    const QString shared = tmp_.path() + QStringLiteral("/shared");
    ASSERT_TRUE(QDir().mkpath(shared));
    ::chmod(shared.toLocal8Bit().constData(), 01777);
    ::chmod(tmp_.path().toLocal8Bit().constData(), 0755);
    env_.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env_.insert(QStringLiteral("TMPDIR"), shared);
    const Squatter squatter(shared + QStringLiteral("/leafbooks-") + QString::number(::geteuid()),
                            shared + QStringLiteral("/") + QFileInfo(socket_).fileName());
    ASSERT_TRUE(squatter.listening());

    QProcess* first = Start();
    QTest::qWait(1500);
    EXPECT_EQ(first->state(), QProcess::Running) << "it started although the name was taken";
}

// In one process, through the socket itself.
class Handoff : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        name_ = tmp_.path() + QStringLiteral("/instance");
    }
    QTemporaryDir tmp_;
    QString name_;
};

TEST_F(Handoff, AnEndingProgramFreesTheNameAndTakesNoRequest) {
    SingleInstance ending;
    ASSERT_TRUE(ending.Listen(name_));
    bool asked = false;
    QObject::connect(&ending, &SingleInstance::restoreRequested, [&] { asked = true; });
    ending.StopAnswering();

    EXPECT_FALSE(SingleInstance::AskRunningInstance(name_, "/tmp/Book.LFB"));
    SingleInstance next;
    EXPECT_TRUE(next.Listen(name_));
    QCoreApplication::processEvents();
    EXPECT_FALSE(asked);
}

TEST_F(Handoff, AConnectedStartIsToldEnding) {
    SingleInstance ending;
    ASSERT_TRUE(ending.Listen(name_));
    QLocalSocket start;
    start.connectToServer(name_);
    ASSERT_TRUE(start.waitForConnected(1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ending.findChildren<QLocalSocket*>().isEmpty(); }));
    ending.StopAnswering();
    ASSERT_TRUE(start.waitForReadyRead(1000));
    EXPECT_EQ(start.readLine(), "ending\n");
}

TEST_F(Handoff, AStaleSocketFileDoesNotBlockButALiveProgramKeepsItsName) {
    // A socket file nobody listens on, as a killed program leaves it.
    const int fd = BoundSocket(name_);
    ASSERT_GE(fd, 0);
    ::close(fd);
    SingleInstance next;
    EXPECT_TRUE(next.Listen(name_));

    SingleInstance later;
    EXPECT_FALSE(later.Listen(name_)) << "took the name of a running program";
    next.StopAnswering();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(name_); }, 5000))
        << "did not take over the freed name";
}

// A program of this user listening on `path` in a process of its own, which reads one
// request, answers `reply` (nothing when empty), closes, and ends `kLingerMs` later; reaped as
// soon as it ends.
constexpr int kLingerMs = 300;
class OneAnswerProgram {
public:
    OneAnswerProgram(const QString& path, const QByteArray& reply) {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Listens itself: the peer a start sees is this process.
            const int fd = BoundSocket(path);
            const bool listening = fd >= 0 && ::listen(fd, 8) == 0;
            (void)!::write(ready[1], listening ? "y" : "n", 1);
            const int client = ::accept(fd, nullptr, nullptr);
            char request[256];
            (void)!::read(client, request, sizeof request);
            if (!reply.isEmpty())
                (void)!::write(client, reply.constData(), static_cast<size_t>(reply.size()));
            ::close(client);
            ::usleep(kLingerMs * 1000);
            ::_exit(0);
        }
        char answer = 0;
        listening_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
        if (pid_ > 0)
            reaper_ = std::thread([pid = pid_, this] {
                ::waitpid(pid, nullptr, 0);
                gone_ = true;
            });
    }
    ~OneAnswerProgram() {
        if (pid_ > 0)
            ::kill(pid_, SIGKILL);
        if (reaper_.joinable())
            reaper_.join();
    }
    bool listening() const { return listening_; }
    bool gone() const { return gone_; }

private:
    pid_t pid_ = -1;
    bool listening_ = false;
    std::thread reaper_;
    std::atomic<bool> gone_{false};
};

TEST_F(Handoff, OnlyTheAnswerRestoredHandsTheStartOver) {
    const struct {
        const char* reply;
        bool handedOver;
    } cases[] = {{"restored\n", true}, {"ending\n", false}, {"", false}};
    for (const auto& c : cases) {
        QFile::remove(name_);
        OneAnswerProgram first(name_, c.reply);
        ASSERT_TRUE(first.listening());
        EXPECT_EQ(SingleInstance::AskRunningInstance(name_, "/tmp/Book.LFB"), c.handedOver)
            << "answer '" << c.reply << "'";
        if (!c.handedOver) {
            // It ends a while after answering: the start waits for that, not for the answer.
            EXPECT_TRUE(QTest::qWaitFor([&] { return first.gone(); }, kLingerMs / 3))
                << "ran before the ending program was gone: " << c.reply;
        }
    }
}

TEST(SingleInstanceName, OneDisplayHasOneSpelling) {
    const struct {
        const char* display;
        const char* canonical;
    } cases[] = {
        {":147", ":147"},           {":147.0", ":147"},
        {"unix:147.1", ":147"},     {"localhost:10.0", "localhost:10"},
        {"wayland-0", "wayland-0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SingleInstance::CanonicalDisplay(QString::fromLatin1(c.display)),
                  QString::fromLatin1(c.canonical))
            << c.display;
    qputenv("DISPLAY", ":147");
    const QString plain = SingleInstance::ServerName("LeafFrame", "LeafBooks");
    qputenv("DISPLAY", ":147.0");
    EXPECT_EQ(SingleInstance::ServerName("LeafFrame", "LeafBooks"), plain);
}

TEST(SingleInstanceName, FramesOnAnotherDisplayAreNotTheRunningInstance) {
    qputenv("DISPLAY", ":7");
    const QString seven = SingleInstance::ServerName("LeafFrame", "LeafBooks");
    qputenv("DISPLAY", ":8");
    const QString eight = SingleInstance::ServerName("LeafFrame", "LeafBooks");
    EXPECT_NE(seven, eight);
    EXPECT_EQ(eight, SingleInstance::ServerName("LeafFrame", "LeafBooks"));
}

} // namespace
} // namespace lfb
