#pragma once
// The one place where the program's 8-bit strings cross into Qt and back. Two kinds of
// std::string meet Qt, and each has its own pair:
//  - text (topics, names, messages, captions) is 8-bit ANSI (Windows-1252), widgets show
//    Unicode: AnsiToQString / QStringToAnsi, byte-exact both ways; the five bytes that
//    Windows-1252 leaves undefined stand for the control characters of the same number. A
//    notebook's names and texts are in the notebook's encoding, Windows-1252 or UTF-8:
//    StoredTextToQString / QStringToStoredText, which refuses what the encoding lacks;
//  - file names, program arguments and the environment are the system's own bytes:
//    PathToQString / QStringToPath for Qt's file and process classes, PathToBytes /
//    BytesToPath where Qt carries them as raw bytes;
//  - message text (boxes, progress and status lines, captions made from messages) is UTF-8:
//    MessageToQString;
//  - the UTF-8 of services that speak it: Utf8ToQString / QStringToUtf8.
// scripts/check-text-boundary.sh keeps every other file off Qt's own std::string and
// local 8-bit conversions, which would mix the two up.
#include <QByteArray>
#include <QString>

#include "platform/TextEncoding.h"

#include <optional>
#include <string>
#include <string_view>

namespace lfb {

QString AnsiToQString(std::string_view ansi);
// Characters outside Windows-1252 become '?'.
std::string QStringToAnsi(const QString& text);

// A notebook's names and texts, in the notebook's encoding. Bytes that are not UTF-8 in a
// UTF-8 notebook show as U+FFFD.
QString StoredTextToQString(std::string_view text, TextEncoding encoding);
// The first character of `text` that `encoding` cannot store: one Windows-1252 lacks, or in
// either encoding half of a surrogate pair without its other half. Nothing when all can be.
std::optional<char32_t> FirstUnstorable(const QString& text, TextEncoding encoding);
// `text` as stored bytes; nothing when FirstUnstorable finds a character (none is replaced).
std::optional<std::string> QStringToStoredText(const QString& text, TextEncoding encoding);

// File names are not ANSI text: they are the file system's own bytes.
QString PathToQString(std::string_view path);
std::string QStringToPath(const QString& path);

// Message text (platform/TextEncoding.h): UTF-8, a byte that is not as its Windows-1252
// character.
QString MessageToQString(std::string_view message);

// UTF-8 text of services that speak it (the print spooler's queue names and job options).
QString Utf8ToQString(std::string_view utf8);
std::string QStringToUtf8(const QString& text);

// The same bytes unchanged, for Qt classes that carry bytes (sockets, percent encoding).
QByteArray PathToBytes(std::string_view path);
std::string BytesToPath(const QByteArray& bytes);

} // namespace lfb
