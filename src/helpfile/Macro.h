#pragma once
// Help macros as they appear in configuration, topic entry and hotspot strings:
// `Name(arg, "text", `text')`, several separated by ';' or ':'.
#include <string>
#include <string_view>
#include <vector>

namespace lfb::help {

struct MacroCall {
    std::string name; // the full name, whatever abbreviation the text used
    std::vector<std::string> args;
};

// The calls in `text`, in order. Unreadable parts are skipped.
std::vector<MacroCall> parseMacros(std::string_view text);

// The full name of a macro given by name or abbreviation (case does not matter), or the name
// as given when it is not known.
std::string canonicalMacroName(std::string_view name);

} // namespace lfb::help
