#pragma once
// The subcommands of lfb. Each command lives in a source file of its own, which defines its
// table (name, operands, summary, options) next to its code; main.cpp lists the tables, and
// CommandLine.cpp parses the command line against them and prints the help from them.
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace lfb::tool {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2; // a mistake in the command line
// grep and check, as grep does: 1 tells what was found (no line, broken links), 2 a failure.
inline constexpr int kExitTrouble = 2;

// Numbered messages and limits the commands share with the Organizer.
inline constexpr int kMsgTopicExists = 52;
inline constexpr int kMsgCannotFind = 80;
inline constexpr const char* kBoxTitle = "LeafBooks";
// As New Topic's and Rename Topic's input line: a 255-byte buffer holds 254 characters.
inline constexpr std::size_t kMaxNewTopicName = 254;

struct CommandLine {
    std::vector<std::string> args;             // the operands after the command's name
    std::map<std::string, std::string> values; // options with a value, e.g. "--id" -> LINE
    std::set<std::string> flags;               // options without a value that were given

    bool flag(const std::string& option) const { return flags.count(option) != 0; }
    // The option's value, or nullptr when it was not given.
    const std::string* value(const std::string& option) const {
        const auto it = values.find(option);
        return it == values.end() ? nullptr : &it->second;
    }
};

// One option of a command: "--id LINE" (or "--id=LINE") when it has a value, "--fixed" when not.
struct Option {
    const char* name = "";       // with its dashes: "--id"
    const char* value = nullptr; // the value's placeholder in the help ("LINE"); none: a flag
    const char* help = "";       // one line for `lfb COMMAND --help`
    bool required = false;
    // The value may be left out ("--name" alone, or followed by an option): it is then empty.
    bool optionalValue = false;
};

struct Command {
    const char* name = "";
    const char* operands = ""; // for the usage line, e.g. "NOTEBOOK NAME [FILE]"
    const char* summary = "";  // what the command does, for both help texts
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;
    int (*run)(const CommandLine&) = nullptr; // kExitSuccess, kExitFailure or kExitUsage
    std::vector<Option> options = {};

    const Option* option(const std::string& optionName) const;
};

// Reports a mistake in the command line on standard error; returns kExitUsage.
int UsageError(const std::string& text);

// The commands, each defined in its own file.
extern const Command kListCommand; // ListShowAdd.cpp
extern const Command kShowCommand;
extern const Command kAddCommand;
extern const Command kImportCommand; // ImportMergeCommands.cpp
extern const Command kMergeCommand;
extern const Command kGrepCommand; // LinkCommands.cpp
extern const Command kLinksCommand;
extern const Command kCheckCommand;
extern const Command kRenameCommand;
extern const Command kHelpCommand;  // Help.cpp
extern const Command kPrintCommand; // PrintCommand.cpp, or NoPrintCommand.cpp without Qt
extern const Command kTextconvCommand; // GitCommands.cpp
extern const Command kGitSetupCommand;
extern const Command kMerge3Command;
extern const Command kConvertCommand; // ConvertCommand.cpp

} // namespace lfb::tool
