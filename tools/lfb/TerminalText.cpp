#include "TerminalText.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <langinfo.h>

namespace lfb::tool {

namespace {

// "UTF-8", "utf8" and the like.
bool IsUtf8(std::string codeset) {
    std::erase_if(codeset, [](char c) { return c == '-' || c == '_'; });
    std::transform(codeset.begin(), codeset.end(), codeset.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return codeset == "UTF8";
}

} // namespace

Option RawOption() {
    return {.name = kRawOption,
            .help = "take and print the notebook's own bytes (Windows-1252), unconverted"};
}

void UseLocaleEncoding() {
    std::setlocale(LC_CTYPE, "");
}

TerminalText TerminalText::For(const CommandLine& line) {
    if (line.flag(kRawOption))
        return Bytes();
    const char* codeset = nl_langinfo(CODESET);
    return TerminalText(codeset && IsUtf8(codeset));
}

std::optional<std::string> TerminalText::toNotebook(const std::string& given,
                                                    std::string_view what) const {
    if (!utf8_)
        return given;
    Utf8ToAnsiResult result = Utf8ToAnsi(given);
    switch (result.status) {
    case Utf8ToAnsiResult::Status::Ok:
        return std::move(result.ansi);
    case Utf8ToAnsiResult::Status::NotInWindows1252:
        std::fprintf(stderr,
                     "lfb: the %.*s holds '%s' (U+%04X), which a notebook cannot store "
                     "(Windows-1252 has no such character)\n",
                     static_cast<int>(what.size()), what.data(),
                     given.substr(result.offset, result.length).c_str(),
                     static_cast<unsigned>(result.character));
        return std::nullopt;
    case Utf8ToAnsiResult::Status::NotUtf8:
        std::fprintf(stderr,
                     "lfb: the %.*s is not UTF-8, the locale's encoding (byte 0x%02X at %zu); "
                     "%s takes bytes as they are\n",
                     static_cast<int>(what.size()), what.data(),
                     static_cast<unsigned char>(given[result.offset]), result.offset + 1,
                     kRawOption);
        return std::nullopt;
    }
    return std::nullopt;
}

std::string TerminalText::toTerminal(std::string_view stored) const {
    return utf8_ ? AnsiToUtf8(stored) : std::string(stored);
}

} // namespace lfb::tool
