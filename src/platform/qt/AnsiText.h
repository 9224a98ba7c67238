#pragma once
// The one place where the program's 8-bit strings cross into Qt and back. Two kinds of
// std::string meet Qt, and each has its own pair:
//  - stored text (topics, names, messages, captions) is 8-bit ANSI (Windows-1252), widgets
//    show Unicode: AnsiToQString / QStringToAnsi, byte-exact both ways; the five bytes that
//    Windows-1252 leaves undefined stand for the control characters of the same number;
//  - file names, program arguments and the environment are the system's own bytes:
//    PathToQString / QStringToPath for Qt's file and process classes, PathToBytes /
//    BytesToPath where Qt carries them as raw bytes.
// scripts/check-text-boundary.sh keeps every other file off Qt's own std::string and
// local 8-bit conversions, which would mix the two up.
#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

namespace lfb {

QString AnsiToQString(std::string_view ansi);
// Characters outside Windows-1252 become '?'.
std::string QStringToAnsi(const QString& text);

// File names are not ANSI text: they are the file system's own bytes.
QString PathToQString(std::string_view path);
std::string QStringToPath(const QString& path);
// A path as the program shows it in its own (Windows-1252) text, '?' where it cannot.
std::string PathToAnsi(std::string_view path);

// The same bytes unchanged, for Qt classes that carry bytes (sockets, percent encoding).
QByteArray PathToBytes(std::string_view path);
std::string BytesToPath(const QByteArray& bytes);

} // namespace lfb
