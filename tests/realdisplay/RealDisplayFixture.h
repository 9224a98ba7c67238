#pragma once
// Each test gets its own X display with a window manager, a private folder and the real
// program. Without an X server (or openbox, or xdotool) the test is skipped, saying why.
// Every test leaves a screenshot of its last moment in the shots folder of the build.
#include "Program.h"
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lfb::realdisplay {

inline constexpr QLatin1StringView kFrameTitle("LeafBooks");
inline constexpr QLatin1StringView kOpenTitle("Open a LeafBook File");
inline constexpr QLatin1StringView kListClass("TTopicListBox");
inline constexpr QLatin1StringView kEditClass("TTopicEdit");
// The example notebook's topics, in list order.
inline const QStringList kExampleTopics = {QStringLiteral("Creating topics"),
                                           QStringLiteral("Importing and merging"),
                                           QStringLiteral("Leafbook"),
                                           QStringLiteral("Linking topics"),
                                           QStringLiteral("Making a help file"),
                                           QStringLiteral("Printing"),
                                           QStringLiteral("Welcome")};

class RealDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        if (const QString why = session_.Start(); !why.isEmpty())
            GTEST_SKIP() << "needs a real X display: " << why.toStdString();
        program_ = std::make_unique<Program>(session_, dir_.path());
    }
    void TearDown() override {
        if (program_ && program_->IsRunning())
            Shoot(QStringLiteral("last"));
        program_.reset();
    }

    // A copy of the example notebook in the test's folder; its absolute path.
    QString Example(const QString& name) const {
        const QString path = dir_.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QStringLiteral(EXAMPLE_NOTEBOOK), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    // Starts the program on `notebook` (or on none) and waits until the start-up box has gone
    // and the frame or the notebook's list has the keyboard.
    bool Launch(const QString& notebook = {}, const QProcessEnvironment& extra = {}) {
        if (!program_->Start(notebook.isEmpty() ? QStringList{} : QStringList{notebook}, extra))
            return false;
        if (notebook.isEmpty())
            return program_->WaitForFocus([](const FocusState& s) {
                return s.window == kFrameTitle && s.top == QStringLiteral("TOrganizerFrame");
            });
        return program_->WaitForChild(notebook, kListClass);
    }
    // File > Open Leafbook with the path typed into the dialog; waits for its list.
    bool Open(const QString& notebook) {
        session_.Keys({QStringLiteral("alt+F3")});
        if (!WaitFor([this] { return session_.ActiveWindowTitle() == kOpenTitle; }, 10000))
            return false;
        session_.Type(notebook);
        session_.Keys({QStringLiteral("Return")});
        return program_->WaitForChild(notebook, kListClass);
    }
    // Window > Tile (the popup opens on it) with two children; waits until the active one,
    // `child`, fills half the area.
    bool Tile(const QString& child) {
        session_.Keys({QStringLiteral("alt+w"), QStringLiteral("Return")});
        return program_->WaitForFocus([&](const FocusState& s) {
            return s.child == child && s.focus == kListClass &&
                   std::abs(s.geometry.width() - s.area.width() / 2) <= 2;
        });
    }
    // A notebook `name` in the test's folder, imported with lfb from the merge-format text
    // that `write` puts out (topics introduced by "#TOPIC" lines); its absolute path.
    QString Imported(const QString& name, const std::function<void(QTextStream&)>& write) const {
        const QString text = dir_.filePath(name + QStringLiteral(".txt"));
        QFile file(text);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return {};
        QTextStream out(&file);
        write(out);
        out.flush();
        file.close();
        const QString notebook = dir_.filePath(name + QStringLiteral(".LFB"));
        RunTool(session_.Display(), QStringLiteral(LFB_EXE),
                {QStringLiteral("import"), notebook, text, QStringLiteral("--id"),
                 QStringLiteral("#TOPIC")},
                60000);
        return notebook;
    }
    // The topic names of a notebook file, read with lfb.
    QStringList Topics(const QString& notebook) const {
        return RunTool(session_.Display(), QStringLiteral(LFB_EXE),
                       {QStringLiteral("list"), notebook})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString TopicText(const QString& notebook, const QString& topic) const {
        return RunTool(session_.Display(), QStringLiteral(LFB_EXE),
                       {QStringLiteral("show"), notebook, topic});
    }
    // A screenshot named after the test; its path.
    QString Shoot(const QString& what) const {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        QDir().mkpath(QStringLiteral(SHOTS_DIR));
        QString name = QStringLiteral("%1.%2.%3.png")
                           .arg(QString::fromLatin1(info->test_suite_name()),
                                QString::fromLatin1(info->name()), what);
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        const QString path = QStringLiteral(SHOTS_DIR) + QStringLiteral("/") + name;
        session_.Screenshot(path);
        return path;
    }
    std::string Log() const { return program_->Log().toStdString(); }

    QTemporaryDir dir_;
    XSession session_;
    std::unique_ptr<Program> program_;
};

} // namespace lfb::realdisplay
