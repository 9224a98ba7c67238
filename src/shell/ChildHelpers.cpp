#include "shell/ChildHelpers.h"

#include "platform/qt/AnsiText.h"

#include <QFontMetrics>
#include <QWidget>

#include <sys/stat.h>

namespace lfb {

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string FileNamePart(const std::string& path) {
    const auto cut = path.find_last_of("/\\:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

int PointsToPixels(int points, int dotsPerInch) {
    constexpr int kPointsPerInch = 72;
    const long long product = static_cast<long long>(points) * dotsPerInch;
    const long long half = kPointsPerInch / 2;
    return static_cast<int>(product >= 0 ? (product + half) / kPointsPerInch
                                         : (product - half) / kPointsPerInch);
}

QFont FitFontToCell(QFont font, QSize cell) {
    constexpr int kSmallest = 4;
    for (int size = font.pixelSize(); size > kSmallest; --size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(QLatin1Char('M')) <= cell.width() &&
            metrics.height() <= cell.height())
            return font;
    }
    font.setPixelSize(kSmallest);
    return font;
}

std::optional<QFont> CreatePointFont(const QWidget* window, const std::string& face, int points,
                                     int weight) {
    constexpr int kMinWeight = 1;
    constexpr int kMaxWeight = 1000;
    if (face.empty() || points <= 0 || weight < kMinWeight || weight > kMaxWeight)
        return std::nullopt;
    const int dpi = window ? window->logicalDpiY() : 96;
    QFont font(AnsiToQString(face));
    font.setPixelSize(PointsToPixels(points, dpi));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

} // namespace lfb
