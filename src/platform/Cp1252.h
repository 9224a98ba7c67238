#pragma once
// Program text is 8-bit Windows-1252; what is drawn or shown is Unicode. The five bytes that
// Windows-1252 leaves undefined stand for the C1 controls of the same number.
#include <cstddef>
#include <string>
#include <string_view>

namespace lfb {

char16_t AnsiToUnicode(unsigned char byte);
std::u16string AnsiToUtf16(std::string_view text);
// The byte for a character, or -1 when Windows-1252 has none for it.
int UnicodeToAnsi(char16_t c);

// Appends one character of the Basic Multilingual Plane (every Windows-1252 character lies
// there) in UTF-8.
void AppendUtf8(std::string& out, char16_t c);

// The same text in UTF-8: every byte has its character, so nothing is lost.
std::string AnsiToUtf8(std::string_view text);

// UTF-8 text as Windows-1252, or where it cannot be: the first character Windows-1252 has no
// byte for, or the first byte that is not UTF-8. Nothing is ever replaced by a look-alike.
struct Utf8ToAnsiResult {
    enum class Status { Ok, NotInWindows1252, NotUtf8 };
    Status status = Status::Ok;
    std::string ansi;       // the text, when Ok
    char32_t character = 0; // NotInWindows1252: the character
    std::size_t offset = 0; // where the character or the bad byte begins in the input
    std::size_t length = 0; // its length in bytes
};
Utf8ToAnsiResult Utf8ToAnsi(std::string_view utf8);

// The character that begins at `at` of `utf8` and its length in bytes; a length of 0 when the
// bytes there are not UTF-8 (overlong forms, surrogates, values above U+10FFFF, cut short).
struct Utf8Character {
    char32_t character = 0;
    std::size_t length = 0;
};
Utf8Character DecodeUtf8At(std::string_view utf8, std::size_t at);

// Where the first byte that is not UTF-8 is in `text`; its size when it is all UTF-8.
std::size_t Utf8ValidLength(std::string_view text);

// How many bytes at the end of `utf8` begin a character that the next bytes would complete
// (0 to 3): text read in blocks is decoded up to there, the rest waits for the next block.
std::size_t Utf8IncompleteTail(std::string_view utf8);

} // namespace lfb
