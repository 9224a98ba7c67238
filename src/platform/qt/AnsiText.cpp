#include "platform/qt/AnsiText.h"

#include <QFile>

#include <array>

namespace lfb {
namespace {

// Bytes 0x80-0x9F; the undefined ones (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to themselves.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
constexpr unsigned char kHighFirst = 0x80;
constexpr unsigned char kHighLast = 0x9F;

char ToAnsi(char16_t c) {
    if (c < kHighFirst || (c > kHighLast && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c)
            return static_cast<char>(kHighFirst + i);
    return '?';
}

} // namespace

QString AnsiToQString(std::string_view ansi) {
    QString out;
    out.reserve(qsizetype(ansi.size()));
    for (char ch : ansi) {
        const auto b = static_cast<unsigned char>(ch);
        out.append(QChar(b >= kHighFirst && b <= kHighLast ? kHigh[b - kHighFirst] : char16_t(b)));
    }
    return out;
}

std::string QStringToAnsi(const QString& text) {
    std::string out;
    out.reserve(std::size_t(text.size()));
    for (QChar c : text)
        out.push_back(ToAnsi(c.unicode()));
    return out;
}

QString PathToQString(const std::string& path) {
    return QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
}

std::string QStringToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace lfb
