#pragma once
// lfb's command line: parsed against the command tables, and the help texts made from them.
#include "Commands.h"

#include "platform/ConsoleUi.h"

#include <cstdio>
#include <optional>
#include <span>

namespace lfb::tool {

struct ParsedLine {
    const Command* command = nullptr; // none: no command word was given
    CommandLine line;
    ConsoleUi::Policy policy = ConsoleUi::Policy::Refuse;
    bool help = false;
    bool version = false;
};

// Options come before or after the operands, as "--id LINE" or "--id=LINE"; a command's own
// options follow its name; "--" ends the options. Nothing (reported) on a mistake.
std::optional<ParsedLine> ParseCommandLine(int argc, char** argv,
                                           std::span<const Command* const> commands);
// Checks the operand count and the required options of the parsed command (reported).
bool CheckOperands(const Command& command, const CommandLine& line);

// `lfb --help`: every command with its synopsis and summary, then the global options.
void PrintUsage(std::FILE* out, std::span<const Command* const> commands);
// `lfb COMMAND --help`: the command's synopsis, summary and options.
void PrintCommandHelp(std::FILE* out, const Command& command);

} // namespace lfb::tool
