// A notebook's text across the Qt boundary, in either encoding.
#include "platform/qt/AnsiText.h"

#include "TextSamples.h"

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

} // namespace
} // namespace lfb
