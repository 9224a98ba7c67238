#pragma once
// The subcommands of lfb. Each command lives in a source file of its own and has one row in
// the table of main.cpp; the command line is parsed there, before a command runs.
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace lfb::tool {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
// grep and check, as grep does: 1 tells what was found (no match, broken links), 2 a failure.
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

struct Command {
    const char* name = "";
    const char* operands = ""; // for the usage line, e.g. "NOTEBOOK NAME [FILE]"
    const char* summary = "";
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;
    int (*run)(const CommandLine&) = nullptr;      // kExitSuccess or kExitFailure
    std::vector<std::string> valueOptions = {};    // options taking a value, e.g. {"--id"}
    std::vector<std::string> requiredOptions = {}; // of those, the ones that must be given
    std::vector<std::string> flagOptions = {};     // options without a value, e.g. {"--fixed"}
    int failureStatus = kExitFailure;              // for a command line it cannot run
};

// Reports a mistake in the command line on standard error; returns kExitFailure.
int UsageError(const std::string& text);

// ListShowAdd.cpp
int RunList(const CommandLine& line);
int RunShow(const CommandLine& line);
int RunAdd(const CommandLine& line);

// ImportMergeCommands.cpp
int RunImport(const CommandLine& line);
int RunMerge(const CommandLine& line);

// LinkCommands.cpp
int RunGrep(const CommandLine& line);
int RunLinks(const CommandLine& line);
int RunCheck(const CommandLine& line);
int RunRename(const CommandLine& line);

// Help.cpp
int RunHelp(const CommandLine& line);
#ifdef LFB_TOOL_PRINT
// PrintCommand.cpp (built with the Qt parts only)
int RunPrint(const CommandLine& line);
#endif

} // namespace lfb::tool
