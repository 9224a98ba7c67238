// lfb: the LeafBooks command-line tool. Parses the command line, installs the console Ui
// (messages on standard error, questions answered by --yes or --no) and runs one command.
#include "Commands.h"

#include "platform/ConsoleUi.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

namespace lfb::tool {

namespace {

// One row per command; a new command adds its row here and its source file to CMake. A command
// with options ends its row with, for example,
//     .run = RunImport, .valueOptions = {"--id"}, .requiredOptions = {"--id"}
const Command kCommands[] = {
    {.name = "list",
     .operands = "NOTEBOOK",
     .summary = "print the topic names in notebook order, one a line",
     .minArgs = 1,
     .maxArgs = 1,
     .run = RunList},
    {.name = "show",
     .operands = "NOTEBOOK TOPIC",
     .summary = "print the topic's text as the notebook stores it",
     .minArgs = 2,
     .maxArgs = 2,
     .run = RunShow},
    {.name = "add",
     .operands = "NOTEBOOK NAME [FILE]",
     .summary = "add a topic with the text of FILE or standard input (creates the notebook)",
     .minArgs = 2,
     .maxArgs = 3,
     .run = RunAdd},
    {.name = "import",
     .operands = "NOTEBOOK INPUT",
     .summary = "add the topics of a text file, each after a line beginning with the --id "
                "line (creates the notebook)",
     .minArgs = 2,
     .maxArgs = 2,
     .run = RunImport,
     .valueOptions = {"--id"},
     .requiredOptions = {"--id"}},
    {.name = "merge",
     .operands = "NOTEBOOK OUTPUT",
     .summary = "write every topic to a text file: the --id line, the name, the text",
     .minArgs = 2,
     .maxArgs = 2,
     .run = RunMerge,
     .valueOptions = {"--id"},
     .requiredOptions = {"--id"}},
    {.name = "grep",
     .operands = "NOTEBOOK TEXT",
     .summary = "print each line holding TEXT as TOPIC:LINE:TEXT (-i: letter case ignored); "
                "exit status 1 when no line holds it, 2 on failure",
     .minArgs = 2,
     .maxArgs = 2,
     .run = RunGrep,
     .flagOptions = {"-i"},
     .failureStatus = kExitTrouble},
    {.name = "links",
     .operands = "NOTEBOOK TOPIC",
     .summary = "print the topics whose text jumps or refers to TOPIC, one a line",
     .minArgs = 2,
     .maxArgs = 2,
     .run = RunLinks},
    {.name = "check",
     .operands = "NOTEBOOK",
     .summary = "print each jump or reference naming no topic as TOPIC:LINE:MARKUP; exit "
                "status 1 when there is any, 2 on failure",
     .minArgs = 1,
     .maxArgs = 1,
     .run = RunCheck,
     .failureStatus = kExitTrouble},
    {.name = "rename",
     .operands = "NOTEBOOK OLD NEW",
     .summary = "rename topic OLD to NEW; with --update-links the jumps and references to OLD "
                "in every topic are changed to NEW",
     .minArgs = 3,
     .maxArgs = 3,
     .run = RunRename,
     .flagOptions = {"--update-links"}},
    {.name = "help",
     .operands = "NOTEBOOK",
     .summary = "write the help project's RTF, HPJ and (with --header) INC files beside the "
                "notebook",
     .minArgs = 1,
     .maxArgs = 1,
     .run = RunHelp,
     .valueOptions = {"--title", "--copyright"},
     .requiredOptions = {"--title"},
     .flagOptions = {"--fixed", "--no-compress", "--header"}},
#ifdef LFB_TOOL_PRINT
    {.name = "print",
     .operands = "NOTEBOOK",
     .summary = "print all topics and the table of contents into a PDF file, under --title "
                "(default: the notebook's name)",
     .minArgs = 1,
     .maxArgs = 1,
     .run = RunPrint,
     .valueOptions = {"--pdf", "--title"},
     .requiredOptions = {"--pdf"}},
#endif
};

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "Usage: lfb [--yes | --no] COMMAND ARGUMENTS...\n\nCommands:\n");
    for (const Command& c : kCommands) {
        std::string synopsis = std::string(c.name) + " " + c.operands;
        for (const std::string& option : c.valueOptions) {
            const bool required = std::find(c.requiredOptions.begin(), c.requiredOptions.end(),
                                            option) != c.requiredOptions.end();
            synopsis += required ? " " + option + " VALUE" : " [" + option + " VALUE]";
        }
        for (const std::string& option : c.flagOptions)
            synopsis += " [" + option + "]";
        std::fprintf(out, "  lfb %s\n      %s\n", synopsis.c_str(), c.summary);
    }
    std::fprintf(out,
                 "\nOptions:\n"
                 "  --yes       answer Yes to every question the program asks\n"
                 "  --no        answer No to every question\n"
                 "  -h, --help  show this help\n"
                 "Without --yes or --no a question is refused and the command fails.\n"
                 "Messages go to standard error. Exit status: 0 on success, 1 on any failure\n"
                 "(grep and check: as given above).\n");
}

const Command* FindCommand(const std::string& name) {
    const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [&](const Command& c) { return name == c.name; });
    return it == std::end(kCommands) ? nullptr : &*it;
}

struct Parsed {
    const Command* command = nullptr;
    CommandLine line;
    ConsoleUi::Policy policy = ConsoleUi::Policy::Refuse;
    bool help = false;
};

// The command may come anywhere before its operands; "--" ends the options. On a mistake,
// `failure` is the exit status of the command named so far.
std::optional<Parsed> Parse(int argc, char** argv, int& failure) {
    Parsed p;
    bool yes = false, no = false, optionsEnded = false;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            words.push_back(word);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "--yes") {
            yes = true;
        } else if (word == "--no") {
            no = true;
        } else if (word == "--help" || word == "-h") {
            p.help = true;
        } else {
            const Command* c = words.empty() ? nullptr : FindCommand(words.front());
            if (c)
                failure = c->failureStatus;
            const bool takesValue = c && std::find(c->valueOptions.begin(), c->valueOptions.end(),
                                                   word) != c->valueOptions.end();
            if (c && std::find(c->flagOptions.begin(), c->flagOptions.end(), word) !=
                         c->flagOptions.end()) {
                p.line.flags.insert(word);
                continue;
            }
            if (!takesValue) {
                UsageError("unknown option '" + word + "'");
                return std::nullopt;
            }
            if (i + 1 >= argc) {
                UsageError("option '" + word + "' needs a value");
                return std::nullopt;
            }
            p.line.values[word] = argv[++i];
        }
    }
    if (yes && no) {
        UsageError("--yes and --no exclude each other");
        return std::nullopt;
    }
    p.policy = yes  ? ConsoleUi::Policy::Yes
               : no ? ConsoleUi::Policy::No
                    : ConsoleUi::Policy::Refuse;
    if (words.empty())
        return p;
    p.command = FindCommand(words.front());
    if (!p.command) {
        UsageError("unknown command '" + words.front() + "'");
        return std::nullopt;
    }
    p.line.args.assign(words.begin() + 1, words.end());
    return p;
}

bool CheckOperands(const Command& c, const CommandLine& line) {
    if (line.args.size() < c.minArgs || line.args.size() > c.maxArgs) {
        UsageError(std::string("usage: lfb ") + c.name + " " + c.operands);
        return false;
    }
    for (const std::string& option : c.requiredOptions) {
        if (!line.value(option)) {
            UsageError(std::string(c.name) + " needs " + option);
            return false;
        }
    }
    return true;
}

} // namespace

int UsageError(const std::string& text) {
    std::fprintf(stderr, "lfb: %s\nTry 'lfb --help'.\n", text.c_str());
    return kExitFailure;
}

int Main(int argc, char** argv) {
    int failure = kExitFailure;
    const auto parsed = Parse(argc, argv, failure);
    if (!parsed)
        return failure;
    if (parsed->help) {
        PrintUsage(stdout);
        return std::fflush(stdout) == 0 ? kExitSuccess : kExitFailure;
    }
    if (!parsed->command) {
        PrintUsage(stderr);
        return kExitFailure;
    }
    if (!CheckOperands(*parsed->command, parsed->line))
        return parsed->command->failureStatus;
    // A closed output pipe shows as a failed write (and exit status 1), not as a signal that
    // would end the program before its work area is removed.
    std::signal(SIGPIPE, SIG_IGN);
    ConsoleUi console(parsed->policy);
    installUi(&console);
    const int status = parsed->command->run(parsed->line);
    installUi(nullptr);
    return status;
}

} // namespace lfb::tool

int main(int argc, char** argv) {
    return lfb::tool::Main(argc, argv);
}
