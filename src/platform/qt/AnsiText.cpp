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
        const int b = UnicodeToAnsi(c.unicode());
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

QString PathToQString(std::string_view path) {
    return QFile::decodeName(PathToBytes(path));
}

std::string QStringToPath(const QString& path) {
    return BytesToPath(QFile::encodeName(path));
}

std::string PathToAnsi(std::string_view path) {
    return QStringToAnsi(PathToQString(path));
}

QByteArray PathToBytes(std::string_view path) {
    return QByteArray(path.data(), qsizetype(path.size()));
}

std::string BytesToPath(const QByteArray& bytes) {
    return bytes.toStdString();
}

} // namespace lfb
