#include "TerminalText.h"

#include "fileio/PosixFile.h"
#include "platform/Cp1252.h"
#include "store/NotebookConversion.h"
#include "store/NotebookFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <map>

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
        inLeft != 0 ||
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    return std::string(out, outPtr);
}

// The encoding of the notebook file at `path`, from its version word; Windows-1252 for a file
// that is not there (yet) or not a notebook, which the command itself then reports.
TextEncoding EncodingOfNotebookAt(const std::string& path) {
    const FileDescriptor fd = OpenRegularFile(path);
    unsigned char word[2];
    if (!fd || !ReadExactly(fd.get(), word, sizeof word))
        return TextEncoding::Windows1252;
    const auto version = static_cast<std::uint16_t>(word[0] | word[1] << 8);
    return IsKnownNotebookVersion(version) ? NotebookEncodingOf(version)
                                           : TextEncoding::Windows1252;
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
            if (codeset->utf8Of[b])
                codeset->byteOf.emplace(*codeset->utf8Of[b], static_cast<char>(b));
        }
        iconv_close(toUtf8);
        iconv_close(fromUtf8);
        return codeset;
    }

    std::string name;
    std::array<std::optional<std::string>, 256> utf8Of;  // a locale byte as UTF-8
    std::array<std::optional<std::string>, 256> shownAs; // a Windows-1252 byte in the locale
    std::map<std::string, char> byteOf;                  // a character in UTF-8 -> its locale byte
    mutable bool toldLacking = false;

    // A Windows-1252 byte as the locale shows it.
    std::string shown(unsigned char byte) const {
        return shownAs[byte] ? *shownAs[byte] : lacking(AnsiToUnicode(byte));
    }

    // The code shown for a character the locale lacks, said once on standard error.
    std::string lacking(char32_t c) const {
        char code[16];
        std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(c));
        if (!toldLacking) {
            toldLacking = true;
            std::fprintf(stderr,
                         "lfb: %s, the locale's encoding, has no character %s; it is shown as "
                         "that code (%s prints the stored bytes)\n",
                         name.c_str(), code, kRawOption);
        }
        return code;
    }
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

TerminalText TerminalText::For(const CommandLine& line, const std::string& notebook) {
    TerminalText text = For(line);
    text.notebook_ = EncodingOfNotebookAt(notebook);
    return text;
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
                         static_cast<int>(what.size()), what.data(), codeset_->name.c_str(), byte,
                         i + 1, kRawOption);
            return std::nullopt;
        }
        const std::optional<std::string> one =
            notebook_ == TextEncoding::Utf8 ? *utf8 : utf8ToNotebook(*utf8, &given[i], what);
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
    Utf8ToAnsiResult result;
    if (notebook_ == TextEncoding::Utf8) {
        // Stored as it is, once it is found to be UTF-8.
        result.offset = Utf8ValidLength(utf8);
        if (result.offset == utf8.size())
            return utf8;
        result.status = Utf8ToAnsiResult::Status::NotUtf8;
    } else {
        result = Utf8ToAnsi(utf8);
    }
    switch (result.status) {
    case Utf8ToAnsiResult::Status::Ok:
        return std::move(result.ansi);
    case Utf8ToAnsiResult::Status::NotInWindows1252: {
        const std::string shown =
            localByte ? std::string(1, *localByte) : utf8.substr(result.offset, result.length);
        std::fprintf(stderr,
                     "lfb: the %.*s holds '%s' (U+%04X), which this notebook cannot store "
                     "(Windows-1252 has no such character; 'lfb convert NOTEBOOK --unicode' "
                     "makes it a UTF-8 notebook)\n",
                     static_cast<int>(what.size()), what.data(), shown.c_str(),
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
        return notebook_ == TextEncoding::Utf8 ? std::string(stored) : AnsiToUtf8(stored);
    case Kind::Codeset:
        if (notebook_ == TextEncoding::Utf8)
            return utf8ToLocale(stored);
        break;
    }
    std::string shown;
    shown.reserve(stored.size());
    for (const char c : stored)
        shown += codeset_->shown(static_cast<unsigned char>(c));
    return shown;
}

std::string TerminalText::messageToTerminal(std::string_view message) const {
    return kind_ == Kind::Codeset ? utf8ToLocale(message) : ShownMessageUtf8(message);
}

// A UTF-8 notebook's bytes in the locale's 8-bit encoding. A byte that is not UTF-8 (a
// notebook may hold one) is shown as the Windows-1252 character of that byte would be.
std::string TerminalText::utf8ToLocale(std::string_view utf8) const {
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character c = DecodeUtf8At(utf8, at);
        if (c.length == 0) {
            shown += codeset_->shown(static_cast<unsigned char>(utf8[at]));
            ++at;
            continue;
        }
        const auto local = codeset_->byteOf.find(std::string(utf8.substr(at, c.length)));
        if (local != codeset_->byteOf.end())
            shown += local->second;
        else
            shown += codeset_->lacking(c.character);
        at += c.length;
    }
    return shown;
}

} // namespace lfb::tool
