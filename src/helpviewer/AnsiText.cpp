#include "helpviewer/AnsiText.h"

#include <array>

namespace lfb::helpview {
namespace {

// Bytes 0x80 to 0x9F; the five that Windows-1252 leaves undefined keep their C1 code points.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
constexpr unsigned char kFirstHigh = 0x80;
constexpr unsigned char kLastHigh = 0x9F;

} // namespace

QString fromAnsi(std::string_view text) {
    QString s;
    s.reserve(static_cast<qsizetype>(text.size()));
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        s.append(b >= kFirstHigh && b <= kLastHigh ? QChar(kHighControls[b - kFirstHigh])
                                                   : QChar(b));
    }
    return s;
}

std::string toAnsi(const QString& text) {
    std::string s;
    s.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < kFirstHigh || (u > kLastHigh && u <= 0xFF)) {
            s.push_back(static_cast<char>(u));
            continue;
        }
        char mapped = '?';
        for (std::size_t i = 0; i < kHighControls.size(); ++i)
            if (kHighControls[i] == u)
                mapped = static_cast<char>(kFirstHigh + i);
        s.push_back(mapped);
    }
    return s;
}

} // namespace lfb::helpview
