// The help generation's progress box on a 2,000-topic notebook: it comes up in front of the
// settings dialog and paints its lines while the sources are written, though the program
// does not return to its event loop meanwhile.
#include "RealDisplayFixture.h"

#include <QImage>
#include <QTextStream>

namespace lfb::realdisplay {
namespace {

constexpr int kTopics = 2000;
constexpr QLatin1StringView kProgressTitle("LeafBooks Help Creation");
constexpr QLatin1StringView kSettingsTitle("LeafBooks Help Generation");

// The box's two lines are centred text on the grey of the dialog: inside its sunken frame
// there is dark text, and it lies around the middle. A box that was never painted shows
// whatever was behind it there (the settings dialog's labels and fields, flush left).
bool LinesPaintedCentred(const QImage& screen, const QRect& box) {
    if (box.isEmpty())
        return false;
    const QRect inner(box.left() + box.width() / 10, box.top() + box.height() / 4,
                      box.width() * 8 / 10, box.height() / 2);
    int dark = 0, left = inner.right(), right = inner.left();
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (qGray(screen.pixel(x, y)) < 100) {
                ++dark;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    const int middle = box.left() + box.width() / 2;
    constexpr int kCentred = 4; // pixels off the middle that rounding allows
    return dark > 20 && std::abs((left + right) / 2 - middle) <= kCentred;
}

TEST_F(RealDisplay, HelpProgressPaintsInFrontWhileTheSourcesAreWritten) {
    const QString notebook = Imported(QStringLiteral("BIG"), [](QTextStream& out) {
        for (int i = 0; i < kTopics; ++i) {
            out << "#TOPIC\nTopic " << i << "\n";
            for (int line = 0; line < 20; ++line)
                out << "Line " << line << " of topic " << i << ", see [~JUMP Topic "
                    << (i + 1) % kTopics << "] and [~REF Topic 0].\n";
        }
    });
    ASSERT_EQ(Topics(notebook).size(), kTopics);
    ASSERT_TRUE(Launch(notebook)) << Log();
    session_.Keys({QStringLiteral("alt+t"), QStringLiteral("c")});
    ASSERT_TRUE(WaitFor([&] { return session_.ActiveWindowTitle() == kSettingsTitle; }, 10000));
    session_.Type(QStringLiteral("Big"));
    session_.Keys({QStringLiteral("Return")});

    // Looked at again and again while the box is up: once painted, it shows its lines.
    bool seen = false, painted = false;
    const QString shot = dir_.filePath(QStringLiteral("progress.png"));
    WaitFor(
        [&] {
            const QRect box = session_.WindowGeometry(kProgressTitle);
            if (box.isEmpty())
                return seen; // gone again: done
            seen = true;
            if (session_.Screenshot(shot) && LinesPaintedCentred(QImage(shot), box)) {
                painted = true;
                QFile::copy(shot, Shoot(QStringLiteral("progress")));
            }
            return painted;
        },
        30000);
    EXPECT_TRUE(seen) << "no progress box came up\n" << Log();
    // Its lines on the screen where the box is also show that it stands in front.
    EXPECT_TRUE(painted) << "the progress box never showed its lines";
}

} // namespace
} // namespace lfb::realdisplay
