#pragma once
// Program text is 8-bit Windows-1252; what is drawn or shown is Unicode. The five bytes that
// Windows-1252 leaves undefined stand for the C1 controls of the same number.
#include <string>
#include <string_view>

namespace lfb {

char16_t AnsiToUnicode(unsigned char byte);
std::u16string AnsiToUtf16(std::string_view text);
// The byte for a character, or -1 when Windows-1252 has none for it.
int UnicodeToAnsi(char16_t c);

} // namespace lfb
