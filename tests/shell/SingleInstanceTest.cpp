// Two real starts of the program: the second brings the first back and ends with status 1;
// a socket left by a killed first start does not stop the next one.
#include "shell/SingleInstance.h"

#include <QDir>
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

    QProcess* Start() {
        started_.push_back(std::make_unique<QProcess>());
        QProcess* p = started_.back().get();
        p->setProcessEnvironment(env_);
        p->setWorkingDirectory(tmp_.path());
        p->start(QStringLiteral(LEAFBOOKS_EXE), {});
        EXPECT_TRUE(p->waitForStarted(kStartMs));
        return p;
    }
    // Starts the program and waits until it ended; its exit status.
    int RunSecond() {
        QProcess* p = Start();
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
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket_), kStartMs);

    EXPECT_EQ(RunSecond(), 1);
    QByteArray seen;
    QTRY_VERIFY_WITH_TIMEOUT(Noted(first, seen), kStartMs);
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(SecondStart, ALeftoverSocketOfAKilledStartDoesNotBlock) {
    QProcess* crashed = Start();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket_), kStartMs);
    crashed->kill();
    crashed->waitForFinished();
    ASSERT_TRUE(QFile::exists(socket_)); // left behind

    QProcess* next = Start();
    // It runs on and answers the start after it.
    QTest::qWait(1000);
    EXPECT_EQ(next->state(), QProcess::Running);
    EXPECT_EQ(RunSecond(), 1);
    QByteArray seen;
    QTRY_VERIFY_WITH_TIMEOUT(Noted(next, seen), kStartMs);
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
