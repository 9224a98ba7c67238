#pragma once
// A shown frame on the offscreen platform, a scripted Ui and a private current directory,
// with helpers to add dummy children.
#include "DummyChild.h"
#include "ScriptedUi.h"
#include "resources/qt/BuiltMenu.h"
#include "shell/OrganizerFrame.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace lfb::test {

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(workDir_.isValid());
        previousDir_ = QDir::currentPath();
        QDir::setCurrent(workDir_.path());
        // Work areas in a folder of the test's own.
        previousState_ = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", (workDir_.path() + QStringLiteral("/state")).toLocal8Bit());
        frame = std::make_unique<TOrganizerFrame>("LeafBooks", windows);
        frame->resize(640, 480);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        QCoreApplication::processEvents(); // the first paint's start-up
    }
    void TearDown() override {
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(previousDir_);
        qputenv("XDG_STATE_HOME", previousState_);
    }

    DummyChild* Add(ChildKind kind, const std::string& title = "Dummy") {
        auto* child = new DummyChild(frame.get(), kind, KindResourceName(kind), title);
        EXPECT_TRUE(frame->MakePendingChild(child));
        return child;
    }
    // Without a menu of its own, whatever its kind.
    DummyChild* AddWithoutMenu(ChildKind kind) {
        auto* child = new DummyChild(frame.get(), kind, {});
        EXPECT_TRUE(frame->MakePendingChild(child));
        return child;
    }
    std::string MenuName() const {
        return frame->CurrentMenu() ? frame->CurrentMenu()->Name() : "<none>";
    }
    std::string AccelName() const {
        return frame->CurrentAccelerators() ? std::string(frame->CurrentAccelerators()->name)
                                            : "<none>";
    }
    // The titles the menu bar shows.
    QStringList BarTitles() const {
        QStringList titles;
        for (QAction* a : frame->menuBar()->actions())
            titles << a->text();
        return titles;
    }
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    ScriptedUi ui;
    FrameWindows windows; // what the frame is made with, set before SetUp
    std::unique_ptr<TOrganizerFrame> frame;
    QTemporaryDir workDir_;
    QString previousDir_;
    QByteArray previousState_;
};

} // namespace lfb::test
