#pragma once
// Text for the readers of compiled HTML Help, which read the contents, the index and the
// project's title in the code page of the help file's language (Windows-1252 for ours) and
// may not honour a page's own charset: UTF-8 turned into bytes every reader takes.
#include <string>
#include <string_view>

namespace lfb::htmlhelp {

// HTML in ASCII alone: every other character as a numeric character reference (&#233;).
std::string AsciiWithReferences(std::string_view utf8);
// HTML in Windows-1252: its characters as its bytes, every other one as a reference.
std::string Windows1252WithReferences(std::string_view utf8);
// Plain text in Windows-1252, a '?' for each character it has no byte for.
std::string Windows1252Text(std::string_view utf8);

} // namespace lfb::htmlhelp
