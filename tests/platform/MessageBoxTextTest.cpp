// What a real box shows of a message: every character of a file name and of a notebook's
// names, as the Ui of the program gets them (on the offscreen platform).
#include "platform/TextEncoding.h"
#include "platform/qt/QtUi.h"

#include "TextSamples.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace lfb {
namespace {

using test::kTextSamples;
using test::TextSample;

struct ShownBox {
    QString title, text;
};

// Shows one box through `ui` and reads what it shows before closing it with its OK button.
ShownBox ShowAndRead(QtUi& ui, const std::string& title, const std::string& text) {
    ShownBox shown;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        reader.stop();
        shown = {box->windowTitle(), box->text()};
        box->button(QMessageBox::Ok)->click();
    });
    reader.start(5);
    ui.messageBox(nullptr, title, text, 0x30);
    return shown;
}

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

TEST(MessageBoxText, ABoxShowsEveryCharacterOfPathsAndNames) {
    QtUi ui;
    for (const TextSample& s : kTextSamples) {
        SCOPED_TRACE(s.label);
        const std::string path = std::string("/tmp/") + s.utf8 + ".lfb";
        const std::string message = "Leafbook '" + PathMessageText(path) + "' has changed, topic '" +
                                    MessageText(s.utf8, TextEncoding::Utf8) + "'.";
        const ShownBox shown = ShowAndRead(ui, "Organizer " + MessageText(s.utf8, TextEncoding::Utf8),
                                           message);
        EXPECT_EQ(shown.text, Utf8("Leafbook '" + path + "' has changed, topic '" + s.utf8 + "'."));
        EXPECT_EQ(shown.title, Utf8(std::string("Organizer ") + s.utf8));
        if (s.windows1252) {
            const ShownBox ansi =
                ShowAndRead(ui, "T", MessageText(s.windows1252, TextEncoding::Windows1252));
            EXPECT_EQ(ansi.text, Utf8(s.utf8));
        }
    }
}

TEST(MessageBoxText, BytesThatAreNotUtf8ShowSensibly) {
    QtUi ui;
    // A file name's byte that is not UTF-8 is the replacement character, as captions show it.
    EXPECT_EQ(ShowAndRead(ui, "T", PathMessageText("/tmp/R\xE9sum\xE9")).text,
              QStringLiteral("/tmp/R\uFFFDsum\uFFFD"));
    // 8-bit program text that reaches the seam unconverted reads as Windows-1252.
    EXPECT_EQ(ShowAndRead(ui, "T", "Caf\xE9 \x80").text, QStringLiteral("Caf\u00E9 \u20AC"));
}

} // namespace
} // namespace lfb
