/*
 * Converts between the program's byte strings and QString, with one pair of functions for each
 * kind of bytes. Text in a notebook's encoding is checked by FirstUnstorable before
 * QStringToStoredText encodes it, so the lossy '?' of QStringToAnsi can't reach stored text by
 * that path. Paths go through QFile's name coding instead.
 */
#include "platform/qt/AnsiText.h"

#include <QFile>

#include "platform/Cp1252.h"

namespace lfb {

QString AnsiToQString(std::string_view ansi) {
    QString out;
    out.reserve(qsizetype(ansi.size()));
    for (char ch : ansi) {
        out.append(QChar(AnsiToUnicode(static_cast<unsigned char>(ch))));
    }
    return out;
}

std::string QStringToAnsi(const QString& text) {
    std::string out;
    out.reserve(std::size_t(text.size()));
    for (QChar c : text) {
        // A negative result means Windows-1252 lacks the character. The loop sees UTF-16 units, so
        // a character above U+FFFF becomes two question marks.
        const int b = UnicodeToAnsi(c.unicode());
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

QString StoredTextToQString(std::string_view text, TextEncoding encoding) {
    if (encoding == TextEncoding::Windows1252)
        return AnsiToQString(text);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::optional<char32_t> FirstUnstorable(const QString& text, TextEncoding encoding) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char32_t code = c.unicode();
        // A valid pair is joined and its second half skipped: D83D DE00 is tested once, as
        // U+1F600. A half left alone is reported in either encoding, since UTF-8 can't carry it.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        } else if (c.isSurrogate()) {
            return code;
        }
        // The range test must come before the narrowing cast: U+10041 would be cut to 0x0041 and
        // pass as 'A'.
        if (encoding == TextEncoding::Windows1252 &&
            (code > 0xFFFF || UnicodeToAnsi(static_cast<char16_t>(code)) < 0))
            return code;
    }
    return std::nullopt;
}

std::optional<std::string> QStringToStoredText(const QString& text, TextEncoding encoding) {
    if (FirstUnstorable(text, encoding))
        return std::nullopt;
    if (encoding == TextEncoding::Windows1252)
        return QStringToAnsi(text);
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), std::size_t(utf8.size()));
}

QString PathToQString(std::string_view path) {
    return QFile::decodeName(PathToBytes(path));
}

std::string QStringToPath(const QString& path) {
    return BytesToPath(QFile::encodeName(path));
}

QString MessageToQString(std::string_view message) {
    return Utf8ToQString(ShownMessageUtf8(message));
}

QByteArray PathToBytes(std::string_view path) {
    return QByteArray(path.data(), qsizetype(path.size()));
}

std::string BytesToPath(const QByteArray& bytes) {
    return bytes.toStdString();
}

QString Utf8ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string QStringToUtf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace lfb
