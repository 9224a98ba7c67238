#pragma once
// The two encodings a notebook keeps its names and texts in. Stored text stays bytes in the
// core whatever the encoding; these are the byte-level operations that depend on it: where a
// text may be cut, and the conversion of stored bytes from one encoding to the other.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lfb {

enum class TextEncoding : std::uint8_t {
    Windows1252, // one byte per character (every byte is one)
    Utf8,
};

// The greatest length of at most `maxBytes` at which `text` ends between two characters, so
// that cutting it there leaves no part of a character behind. In Windows-1252 that is
// min(size, maxBytes); in UTF-8 a cut never falls before a continuation byte. Bytes that are
// not UTF-8 count as characters of their own.
std::size_t CharacterBoundary(std::string_view text, std::size_t maxBytes, TextEncoding encoding);

// Stored bytes in the other encoding. From Windows-1252 to UTF-8 every byte has its character;
// from UTF-8 to Windows-1252 the conversion stops at the first character Windows-1252 has no
// byte for, or at the first byte that is not UTF-8. Nothing is replaced by a look-alike.
struct TextConversion {
    enum class Status { Ok, NotInWindows1252, NotUtf8 };
    Status status = Status::Ok;
    std::string text;       // the converted text, when Ok
    char32_t character = 0; // NotInWindows1252: the character
    std::size_t offset = 0; // where the character or the bad byte begins in the input
    bool ok() const { return status == Status::Ok; }
};
TextConversion ConvertText(std::string_view text, TextEncoding from, TextEncoding to);

// "U+0141": a character as its code point, for messages that cannot carry the character.
std::string CodePointName(char32_t c);

// Message text (what boxes, progress lines and lfb's standard error show) is UTF-8. The
// program's own texts are ASCII; file names and a notebook's names and texts enter through
// these two, so a message carries every character.
// A file system path: its UTF-8 as it is, each byte that is not UTF-8 as U+FFFD (as the
// captions and file dialogs show the same name).
std::string PathMessageText(std::string_view path);
// A notebook's name or text in its encoding: Windows-1252 converted, UTF-8 as it is (a byte
// that is not UTF-8 as U+FFFD, as the widgets show it).
std::string MessageText(std::string_view text, TextEncoding encoding);

// A message made sure to be UTF-8 where it is shown: a byte that is not part of a UTF-8
// character (8-bit program text that entered unconverted) is read as Windows-1252, the
// program's 8-bit text.
std::string ShownMessageUtf8(std::string_view message);

// The length in bytes of the first `characters` characters of UTF-8 `text` (a byte that is not
// UTF-8 counts as one), so that a message is cut at a number of characters, never inside one.
std::size_t Utf8CharactersLength(std::string_view text, std::size_t characters);

} // namespace lfb
