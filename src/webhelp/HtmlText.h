#pragma once
// Text on its way into a web page: notebook text to UTF-8, and UTF-8 to HTML that shows it as
// written (every character that could start markup is escaped, in text and in attributes).
#include "platform/TextEncoding.h"

#include <string>
#include <string_view>

namespace lfb::webhelp {

// How the notebook's topic texts and names are stored.
using TopicEncoding = TextEncoding;

// Appends `text` in UTF-8.
void AppendUtf8(std::string& out, std::string_view text, TopicEncoding encoding);
std::string ToUtf8(std::string_view text, TopicEncoding encoding);

// Appends UTF-8 `text` with &, <, >, " and ' escaped.
void AppendEscaped(std::string& out, std::string_view text);

} // namespace lfb::webhelp
