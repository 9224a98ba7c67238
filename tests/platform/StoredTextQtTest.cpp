// A notebook's text across the Qt boundary, in either encoding.
#include "platform/qt/AnsiText.h"
#include "platform/qt/StorableText.h"

#include "TextSamples.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace lfb {
namespace {

using test::kTextSamples;
using test::TextSample;

TEST(StoredText, SamplesCrossTheBoundaryInTheirNotebooksEncoding) {
    for (const TextSample& s : kTextSamples) {
        SCOPED_TRACE(s.label);
        const QString text = QString::fromUtf8(s.utf8);
        EXPECT_EQ(StoredTextToQString(s.utf8, TextEncoding::Utf8), text);
        EXPECT_EQ(QStringToStoredText(text, TextEncoding::Utf8), std::string(s.utf8));
        EXPECT_EQ(FirstUnstorable(text, TextEncoding::Utf8), std::nullopt);
        if (s.windows1252) {
            EXPECT_EQ(StoredTextToQString(s.windows1252, TextEncoding::Windows1252), text);
            EXPECT_EQ(QStringToStoredText(text, TextEncoding::Windows1252),
                      std::string(s.windows1252));
        } else {
            EXPECT_EQ(FirstUnstorable(text, TextEncoding::Windows1252), s.outside);
            EXPECT_EQ(QStringToStoredText(text, TextEncoding::Windows1252), std::nullopt);
        }
    }
}

TEST(StoredText, HalfASurrogatePairCanBeStoredNowhere) {
    const QString lone = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
    for (const TextEncoding e : {TextEncoding::Utf8, TextEncoding::Windows1252}) {
        EXPECT_EQ(FirstUnstorable(lone, e), char32_t{0xD83D});
        EXPECT_EQ(QStringToStoredText(lone, e), std::nullopt);
    }
    // Bytes of a UTF-8 notebook that are not UTF-8 still show, as the replacement character.
    EXPECT_EQ(StoredTextToQString("caf\xE9", TextEncoding::Utf8), QStringLiteral("caf\uFFFD"));
}

// Each character as its own key press, as typing sends it.
void Type(QLineEdit& field, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

TEST(StorableTextField, TakesOnlyWhatTheEncodingStoresWithinItsBytes) {
    QLineEdit ansi;
    MakeStorableField(&ansi, TextEncoding::Windows1252, 5, "caf\xE9");
    EXPECT_EQ(ansi.text(), QString::fromUtf8("caf\xC3\xA9"));
    ansi.end(false);
    Type(ansi, QString::fromUtf8("\xC5\x81"));    // not in Windows-1252
    Type(ansi, QStringLiteral("xy"));            // y is a sixth byte
    EXPECT_EQ(ansi.text(), QString::fromUtf8("caf\xC3\xA9x"));

    QLineEdit utf8;
    MakeStorableField(&utf8, TextEncoding::Utf8, 4, {});
    Type(utf8, QString::fromUtf8("\xE6\x97\xA5\xC3\xA9" "a")); // 3 + 2 + 1 bytes
    EXPECT_EQ(utf8.text(), QString::fromUtf8("\xE6\x97\xA5" "a"));
}

} // namespace
} // namespace lfb
