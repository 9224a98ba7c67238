#pragma once
// Small helpers shared by the child windows.
#include <QFont>
#include <QSize>

#include <optional>
#include <string>

class QWidget;

namespace lfb {

// True when the path names an existing file or directory.
bool FileExists(const std::string& path);
// The last element of the path (name and extension): "a/b/NOTES.LFB" gives "NOTES.LFB".
// Separators are '/', '\\' and a drive colon.
std::string FileNamePart(const std::string& path);
// A font of `face` whose height is `points` at the window's vertical resolution, with the
// given weight (400 normal, 500 medium, 700 bold). Nothing when the font cannot be made.
std::optional<QFont> CreatePointFont(const QWidget* window, const std::string& face, int points,
                                     int weight);
// `font` at the largest pixel size (not above its present one) whose character cell (advance
// of "M", line height) fits in `cell` pixels; a fixed-pitch face then shows as many columns
// as a raster face of that cell would.
QFont FitFontToCell(QFont font, QSize cell);
// The pixel height of `points` at `dotsPerInch`, rounded half away from zero (MulDiv).
int PointsToPixels(int points, int dotsPerInch);

} // namespace lfb
