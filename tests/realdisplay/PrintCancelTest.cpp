// Cancel pressed with the mouse in the middle of a long printout (Print All Topics of 1,000
// topics into "Print to File (PDF)"): the message shows, the job ends, and neither the PDF
// nor a temporary file of it is left.
#include "RealDisplayFixture.h"

#include <QDir>
#include <QTextStream>

namespace lfb::realdisplay {
namespace {

constexpr int kTopics = 1000;
constexpr const char* kTitleInput = "Print All Items";
constexpr const char* kPrintDialog = "Print";
constexpr const char* kStatusTitle = "LeafBooks Printing";

TEST_F(RealDisplay, PrintCancelledInTheMiddleLeavesNoFile) {
    const QString notebook = Imported(QStringLiteral("LONG"), [](QTextStream& out) {
        for (int i = 0; i < kTopics; ++i) {
            out << "#TOPIC\nTopic " << i << "\n";
            for (int line = 0; line < 60; ++line)
                out << "Line " << line << " of topic " << i << ", long enough to be a real line.\n";
        }
    });
    ASSERT_EQ(Topics(notebook).size(), kTopics);
    // No spooler: the dialog offers "Print to File (PDF)" alone.
    QProcessEnvironment env;
    env.insert(QStringLiteral("CUPS_SERVER"), dir_.filePath(QStringLiteral("no-spooler.sock")));
    ASSERT_TRUE(Launch(notebook, env)) << Log();

    session_.Keys({QStringLiteral("ctrl+shift+F12")});
    ASSERT_TRUE(
        WaitFor([&] { return session_.ActiveWindowTitle() == QLatin1String(kTitleInput); }, 10000));
    session_.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(WaitFor([&] { return session_.ActiveWindowTitle() == QLatin1String(kPrintDialog); },
                        10000));
    // Print, to the suggested LONG.pdf beside the notebook.
    session_.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(WaitFor(
        [&] { return !session_.WindowGeometry(QLatin1String(kStatusTitle)).isEmpty(); }, 15000));

    // A second of pages made (of several), then the mouse on Cancel.
    WaitFor([] { return false; }, 1000);
    const QRect status = session_.WindowGeometry(QLatin1String(kStatusTitle));
    ASSERT_FALSE(status.isEmpty()) << "the job ended before Cancel could be pressed";
    const QPoint cancel(status.left() + status.width() / 2,
                        status.top() + status.height() * 77 / 92);
    session_.XDoTool({QStringLiteral("mousemove"), QString::number(cancel.x()),
                      QString::number(cancel.y()), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(WaitFor(
        [&] {
            return session_.ActiveWindowTitle() == QLatin1String(kFrameTitle) &&
                   session_.ActiveWindowGeometry().width() < status.width() * 2;
        },
        10000))
        << "no cancel message";
    Shoot(QStringLiteral("cancelled"));
    session_.Keys({QStringLiteral("Return")});
    ASSERT_TRUE(WaitFor(
        [&] { return session_.WindowGeometry(QLatin1String(kStatusTitle)).isEmpty(); }, 15000));

    const QStringList left = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(left.contains(QStringLiteral("LONG.pdf")));
    for (const QString& name : left)
        EXPECT_FALSE(name.contains(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            << name.toStdString();
}

} // namespace
} // namespace lfb::realdisplay
