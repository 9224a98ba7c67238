// A compiled HTML Help file made from the example notebook, opened in xchm, a reader of other
// people's making: its window shows the help's title, the contents list every topic and the
// index every keyword. Where xchm is not installed the test skips.
#include "RealDisplayFixture.h"

#include <QImage>
#include <QStandardPaths>

#include <vector>

namespace lfb::realdisplay {
namespace {

constexpr const char* kTitle = "Example Help";
// xchm's window, made large enough to show every entry; its side pane's list of entries, in
// the window's own area (below the tabs, left of the splitter).
constexpr int kViewerWidth = 900, kViewerHeight = 700;
const QRect kPaneList(40, 115, 120, 420);
// The arrow that turns the side pane to its next tab, the index.
const QPoint kNextTab(157, 107);
constexpr int kInk = 96; // darker than this is text

// The tops of the lines of text in `area` of the screenshot: a line is a run of pixel rows
// with some ink in them.
std::vector<int> TextLines(const QString& screenshot, const QRect& area) {
    const QImage image(screenshot);
    std::vector<int> tops;
    bool inLine = false;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y) {
        bool ink = false;
        for (int x = area.left(); x <= area.right() && x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < kInk;
        if (ink && !inLine)
            tops.push_back(y);
        inLine = ink;
    }
    return tops;
}

using ChmViewer = RealDisplay;

TEST_F(ChmViewer, XchmShowsTheTitleTheContentsAndTheIndex) {
    const QString xchm = QStandardPaths::findExecutable(QStringLiteral("xchm"));
    if (xchm.isEmpty())
        GTEST_SKIP() << "xchm is not installed";
    const QString notebook = Example(QStringLiteral("EXAMPLE.LFB"));
    const QString project = RunTool(session_.Display(), QStringLiteral(LFB_EXE),
                                    {QStringLiteral("help"), notebook, QStringLiteral("--title"),
                                     QString::fromLatin1(kTitle), QStringLiteral("--format"),
                                     QStringLiteral("chm")});
    ASSERT_TRUE(project.endsWith(QStringLiteral("EXAMPLE.HHP"))) << project.toStdString();
    const QString compiled =
        RunTool(session_.Display(), QStringLiteral(LFBCHM_EXE), {project}, 30000);
    ASSERT_TRUE(compiled.startsWith(dir_.filePath(QStringLiteral("EXAMPLE.CHM: "))))
        << compiled.toStdString();

    QProcess viewer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), session_.Display());
    env.insert(QStringLiteral("HOME"), dir_.path()); // its settings stay in the test's folder
    viewer.setProcessEnvironment(env);
    viewer.start(xchm, {dir_.filePath(QStringLiteral("EXAMPLE.CHM"))});
    ASSERT_TRUE(viewer.waitForStarted(10000));
    const QString title =
        QStringLiteral("xCHM v\\. .*: ") + QString::fromLatin1(kTitle); // the title from #SYSTEM
    QRect window;
    EXPECT_TRUE(WaitFor([&] { return !(window = session_.WindowGeometry(title)).isEmpty(); }, 20000))
        << Shoot(QStringLiteral("no-viewer")).toStdString();
    if (window.isEmpty()) {
        viewer.kill();
        viewer.waitForFinished(5000);
        return;
    }
    const QString id = session_.XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)})
                           .section(QLatin1Char('\n'), 0, 0);
    session_.XDoTool({QStringLiteral("windowsize"), QStringLiteral("--sync"), id,
                      QString::number(kViewerWidth), QString::number(kViewerHeight)});
    session_.XDoTool({QStringLiteral("windowmove"), QStringLiteral("--sync"), id,
                      QStringLiteral("0"), QStringLiteral("0")});

    // The contents topic and every topic, one line each; then the same count in the index.
    const std::size_t entries = kExampleTopics.size() + 1;
    QString shot;
    std::vector<int> contents, index;
    EXPECT_TRUE(WaitFor(
        [&] {
            window = session_.WindowGeometry(title);
            shot = Shoot(QStringLiteral("contents"));
            contents = TextLines(shot, kPaneList.translated(window.topLeft()));
            return contents.size() == entries;
        },
        15000))
        << contents.size() << " lines in the contents, see " << shot.toStdString();
    session_.XDoTool({QStringLiteral("mousemove"), QString::number(window.x() + kNextTab.x()),
                      QString::number(window.y() + kNextTab.y()), QStringLiteral("click"),
                      QStringLiteral("1")});
    EXPECT_TRUE(WaitFor(
        [&] {
            shot = Shoot(QStringLiteral("index"));
            index = TextLines(shot, kPaneList.translated(window.topLeft()));
            // The index's entries sit below its search field.
            return index.size() == entries && !contents.empty() && index.front() > contents.front();
        },
        15000))
        << index.size() << " lines in the index, see " << shot.toStdString();
    viewer.terminate();
    if (!viewer.waitForFinished(5000))
        viewer.kill();
    viewer.waitForFinished(5000);
}

} // namespace
} // namespace lfb::realdisplay
