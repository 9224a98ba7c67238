// Two real starts of the program: the second brings the first back (handing over the notebook
// it was given) and ends with status 1; a socket left by a killed first start does not stop
// the next one.
#include "shell/SingleInstance.h"
#include "store/NotebookFile.h"
#include "store/WorkArea.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace lfb {
namespace {

constexpr int kStartMs = 15000;
const QByteArray kRestoredNote = "brought back to the front by a second start";

class SecondStart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        // A private temporary folder keeps these starts apart from any other LeafBooks.
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("QT_QPA_PLATFORM", "offscreen");
        env_.insert("TMPDIR", tmp_.path());
        socket_ = tmp_.path() + "/" + SingleInstance::ServerName("LeafFrame", "LeafBooks");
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

// True once a file under `folder` other than `except` holds `text`: the work file of a topic
// of an opened notebook, wherever the program keeps its work areas inside the folder.
bool SomeFileHolds(const QString& folder, const QString& except, const QByteArray& text) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (path != except && file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

TEST_F(SecondStart, HandsItsNotebookToTheFirstWhichOpensIt) {
    // A notebook of one topic with a text found nowhere else.
    const QByteArray text = "handed over from a second start";
    const std::string notebook = (tmp_.path() + "/Handed.LFB").toStdString();
    {
        Notebook book;
        book.workDir = (tmp_.path() + "/make").toStdString();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(book.workDir)));
        const std::string work = NextWorkFileName(book);
        ASSERT_TRUE(WriteWorkFile(work, text.toStdString()));
        book.topics.AddTopic("Only", work);
        ASSERT_TRUE(SaveNotebook(book, notebook));
        QDir(QString::fromStdString(book.workDir)).removeRecursively();
    }
    QProcess* first = Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket_); }, kStartMs));
    ASSERT_FALSE(SomeFileHolds(tmp_.path(), QString::fromStdString(notebook), text));

    // From another folder, by a relative name.
    const QString elsewhere = tmp_.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    EXPECT_EQ(RunSecond({"../Handed.LFB"}, elsewhere), 1);
    QByteArray seen;
    EXPECT_TRUE(QTest::qWaitFor([&] { return Noted(first, seen); }, kStartMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return SomeFileHolds(tmp_.path(), QString::fromStdString(notebook), text); },
        kStartMs));
    EXPECT_EQ(first->state(), QProcess::Running);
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
