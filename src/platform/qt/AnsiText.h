#pragma once
// Text crosses the widget boundary here: the program keeps 8-bit ANSI (Windows-1252) bytes,
// widgets show Unicode. The conversion is byte-exact both ways; the five bytes that
// Windows-1252 leaves undefined stand for the control characters of the same number.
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
QString PathToQString(const std::string& path);
std::string QStringToPath(const QString& path);
// A path as the program shows it in its own (Windows-1252) text, '?' where it cannot.
std::string PathToAnsi(const std::string& path);

} // namespace lfb
