#pragma once
// Text crosses the widget boundary here: the program keeps 8-bit ANSI (Windows-1252) bytes,
// widgets show Unicode. The conversion is byte-exact both ways; the five bytes that
// Windows-1252 leaves undefined stand for the control characters of the same number.
#include <QString>

#include <string>
#include <string_view>

namespace lfb {

QString AnsiToQString(std::string_view ansi);
// Characters outside Windows-1252 become '?'.
std::string QStringToAnsi(const QString& text);

// File names are not ANSI text: they are the file system's own bytes.
QString PathToQString(const std::string& path);
std::string QStringToPath(const QString& path);
// A path as the program shows it in its own (Windows-1252) text, '?' where it cannot.
std::string PathToAnsi(const std::string& path);

} // namespace lfb
