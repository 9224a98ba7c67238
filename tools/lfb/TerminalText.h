#pragma once
// Text between the terminal and a notebook. A notebook holds Windows-1252 bytes, or UTF-8
// ones (version 9046); the terminal speaks the locale's encoding. Under a UTF-8 locale, and
// under any other 8-bit one iconv knows (ISO-8859-2 and the like), names and texts are
// converted both ways, and a character the notebook cannot store is refused by name, never
// replaced. Under the C locale (which says nothing of bytes above 0x7F) and with --raw, bytes
// pass as they are, so scripts see and give the file's own bytes.
#include "Commands.h"

#include "platform/TextEncoding.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lfb::tool {

inline constexpr const char* kRawOption = "--raw";
// The --raw entry of a command's option table.
Option RawOption();

// Takes the character encoding from the environment (LC_CTYPE only: numbers and the system's
// error texts stay as the program writes them). Once, before any text is converted.
void UseLocaleEncoding();

class LocaleCodeset;

class TerminalText {
public:
    // The locale's encoding decides, unless the command line asks for --raw; for the
    // notebook at `notebook`, its encoding (Windows-1252 when there is no such notebook yet).
    static TerminalText For(const CommandLine& line);
    static TerminalText For(const CommandLine& line, const std::string& notebook);
    static TerminalText Bytes() { return TerminalText(Kind::Bytes); }

    TextEncoding notebookEncoding() const { return notebook_; }

    bool converts() const { return kind_ != Kind::Bytes; }
    // `given` (an argument, a text read by add) as the notebook stores it; nothing when the
    // notebook cannot hold it (reported on standard error, naming `what` and the character).
    std::optional<std::string> toNotebook(const std::string& given, std::string_view what) const;
    // Stored bytes as the terminal shows them. A character the terminal's encoding lacks is
    // shown as <U+XXXX>, and said once on standard error.
    std::string toTerminal(std::string_view stored) const;
    // A message (UTF-8 message text) as the terminal shows it: converted to an 8-bit locale
    // (<U+XXXX> for what it lacks), else UTF-8; under the C locale too, where the bytes are
    // the terminal's business.
    std::string messageToTerminal(std::string_view message) const;

private:
    enum class Kind { Bytes, Utf8, Codeset };
    explicit TerminalText(Kind kind, std::shared_ptr<LocaleCodeset> codeset = nullptr)
        : kind_(kind), codeset_(std::move(codeset)) {}

    std::optional<std::string> utf8ToNotebook(const std::string& utf8, const char* localByte,
                                              std::string_view what) const;
    std::string utf8ToLocale(std::string_view utf8) const;

    Kind kind_;
    std::shared_ptr<LocaleCodeset> codeset_; // Codeset: the locale's 8-bit encoding
    TextEncoding notebook_ = TextEncoding::Windows1252;
};

} // namespace lfb::tool
