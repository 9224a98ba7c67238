#pragma once
// A character as a message names it (message text, UTF-8): the character itself in quotes
// beside its number, "'日' (U+65E5)", where it shows on its own; its number alone, "U+200B",
// where it would show as nothing, a blank or a line break (controls, format characters,
// spaces and separators, private use, unassigned). A combining mark stands on a dotted
// circle, as character tables show it.
#include <string>

namespace lfb {

std::string CharacterName(char32_t c);

} // namespace lfb
