#include "TerminalText.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>

namespace lfb::tool {

namespace {

// "UTF-8" as "UTF8", "utf_8" as "UTF8": codeset names compared without case and dashes.
std::string Canonical(std::string codeset) {
    std::erase_if(codeset, [](char c) { return c == '-' || c == '_'; });
    std::transform(codeset.begin(), codeset.end(), codeset.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return codeset;
}

bool IsUtf8(const std::string& codeset) {
    return Canonical(codeset) == "UTF8";
}

// The C and POSIX locales' codeset and its other names.
bool IsAscii(const std::string& codeset) {
    const std::string name = Canonical(codeset);
    return name == "ANSIX3.41968" || name == "ASCII" || name == "USASCII";
}

// One character through iconv; nothing when the target has no such character.
std::optional<std::string> ConvertOne(iconv_t cd, std::string in) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* inPtr = in.data();
    char* outPtr = out;
    std::size_t inLeft = in.size(), outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0 || iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    return std::string(out, outPtr);
}

} // namespace

// An 8-bit locale encoding as two tables made once through iconv: each of its bytes in UTF-8,
// and each Windows-1252 byte in it.
class LocaleCodeset {
public:
    static std::shared_ptr<LocaleCodeset> Open(const std::string& name) {
        const iconv_t toUtf8 = iconv_open("UTF-8", name.c_str());
        if (toUtf8 == reinterpret_cast<iconv_t>(-1))
            return nullptr;
        const iconv_t fromUtf8 = iconv_open(name.c_str(), "UTF-8");
        if (fromUtf8 == reinterpret_cast<iconv_t>(-1)) {
            iconv_close(toUtf8);
            return nullptr;
        }
        auto codeset = std::make_shared<LocaleCodeset>();
        codeset->name = name;
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            codeset->utf8Of[b] = ConvertOne(toUtf8, byte);
            codeset->shownAs[b] = ConvertOne(fromUtf8, AnsiToUtf8(byte));
        }
        iconv_close(toUtf8);
        iconv_close(fromUtf8);
        return codeset;
    }

    std::string name;
    std::array<std::optional<std::string>, 256> utf8Of;  // a locale byte as UTF-8
    std::array<std::optional<std::string>, 256> shownAs; // a Windows-1252 byte in the locale
    mutable bool toldLacking = false;
};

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
    const char* found = nl_langinfo(CODESET);
    const std::string codeset = found ? found : "";
    if (IsUtf8(codeset))
        return TerminalText(Kind::Utf8);
    // Multibyte encodings other than UTF-8 (EUC-JP, GB18030) are not taken apart here.
    if (codeset.empty() || IsAscii(codeset) || MB_CUR_MAX != 1)
        return Bytes();
    // Made once: every command asks for its text boundary at least once.
    static const std::shared_ptr<LocaleCodeset> opened = LocaleCodeset::Open(codeset);
    return opened ? TerminalText(Kind::Codeset, opened) : Bytes();
}

std::optional<std::string> TerminalText::toNotebook(const std::string& given,
                                                    std::string_view what) const {
    switch (kind_) {
    case Kind::Bytes:
        return given;
    case Kind::Utf8:
        return utf8ToNotebook(given, nullptr, what);
    case Kind::Codeset:
        break;
    }
    std::string stored;
    stored.reserve(given.size());
    for (std::size_t i = 0; i < given.size(); ++i) {
        const auto byte = static_cast<unsigned char>(given[i]);
        const std::optional<std::string>& utf8 = codeset_->utf8Of[byte];
        if (!utf8) {
            std::fprintf(stderr,
                         "lfb: the %.*s is not %s, the locale's encoding (byte 0x%02X at %zu); "
                         "%s takes bytes as they are\n",
                         static_cast<int>(what.size()), what.data(), codeset_->name.c_str(),
                         byte, i + 1, kRawOption);
            return std::nullopt;
        }
        const std::optional<std::string> one = utf8ToNotebook(*utf8, &given[i], what);
        if (!one)
            return std::nullopt;
        stored += *one;
    }
    return stored;
}

// `utf8` as Windows-1252. A refusal shows the character as the terminal wrote it: `localByte`,
// when the terminal's encoding is not UTF-8.
std::optional<std::string> TerminalText::utf8ToNotebook(const std::string& utf8,
                                                        const char* localByte,
                                                        std::string_view what) const {
    Utf8ToAnsiResult result = Utf8ToAnsi(utf8);
    switch (result.status) {
    case Utf8ToAnsiResult::Status::Ok:
        return std::move(result.ansi);
    case Utf8ToAnsiResult::Status::NotInWindows1252: {
        const std::string shown =
            localByte ? std::string(1, *localByte) : utf8.substr(result.offset, result.length);
        std::fprintf(stderr,
                     "lfb: the %.*s holds '%s' (U+%04X), which a notebook cannot store "
                     "(Windows-1252 has no such character)\n",
                     static_cast<int>(what.size()), what.data(),
                     shown.c_str(),
                     static_cast<unsigned>(result.character));
        return std::nullopt;
    }
    case Utf8ToAnsiResult::Status::NotUtf8:
        std::fprintf(stderr,
                     "lfb: the %.*s is not UTF-8, the locale's encoding (byte 0x%02X at %zu); "
                     "%s takes bytes as they are\n",
                     static_cast<int>(what.size()), what.data(),
                     static_cast<unsigned char>(utf8[result.offset]), result.offset + 1,
                     kRawOption);
        return std::nullopt;
    }
    return std::nullopt;
}

std::string TerminalText::toTerminal(std::string_view stored) const {
    switch (kind_) {
    case Kind::Bytes:
        return std::string(stored);
    case Kind::Utf8:
        return AnsiToUtf8(stored);
    case Kind::Codeset:
        break;
    }
    std::string shown;
    shown.reserve(stored.size());
    for (const char c : stored) {
        const auto byte = static_cast<unsigned char>(c);
        if (const std::optional<std::string>& local = codeset_->shownAs[byte]) {
            shown += *local;
            continue;
        }
        char code[16];
        std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(AnsiToUnicode(byte)));
        shown += code;
        if (!codeset_->toldLacking) {
            codeset_->toldLacking = true;
            std::fprintf(stderr,
                         "lfb: %s, the locale's encoding, has no character %s; it is shown as "
                         "that code (%s prints the stored bytes)\n",
                         codeset_->name.c_str(), code, kRawOption);
        }
    }
    return shown;
}

} // namespace lfb::tool
