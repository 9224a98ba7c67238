/*
 * Turns argv into a ParsedLine and prints the help texts from the same Command tables, so parsing
 * and help agree on the options. ParseCommandLine walks the words once: the first operand picks
 * the command through FindCommand, and later dashed words that are not global options go to
 * TakeOption, which may use up the following word as well. Operand counts and required options are
 * left to CheckOperands, which needs a command that was found and so runs after parsing. This
 * split lets "lfb COMMAND --help" parse without operands. Mistakes are reported through UsageError
 * where they are noticed.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cstring>

namespace lfb::tool {

namespace {

constexpr const char* kGlobalOptions =
    "  --yes       answer Yes to every question the command asks\n"
    "  --no        answer No to every question\n"
    "  -h, --help  show this help (after a command: that command's help)\n"
    "  --version   show the version\n";

constexpr std::size_t kHelpWidth = 79;

// `text` broken at blanks into lines of at most kHelpWidth columns, each after `indent`.
std::string Wrapped(const std::string& text, std::size_t indent) {
    std::string out, lineText;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // With an indent of 6 and 70 columns gathered, a two-letter word makes 6 + 70 + 1 + 2 = 79
        // and still fits; a three-letter word starts a new line. The test for an empty line lets a
        // word wider than the limit stand alone, with no blank line before it.
        if (!lineText.empty() && indent + lineText.size() + 1 + word.size() > kHelpWidth) {
            out += std::string(indent, ' ') + lineText + "\n";
            lineText.clear();
        }
        lineText += (lineText.empty() ? "" : " ") + word;
        start = end + 1;
    }
    // The loop writes a line only once the next word does not fit, so the last one is still
    // pending here.
    return out + std::string(indent, ' ') + lineText + "\n";
}

// Brackets mark what may be left out: a required option with a value gives "--id LINE", the same
// one not required "[--id LINE]", and with an optional value "[--id [LINE]]".
std::string Synopsis(const Command& c) {
    std::string synopsis = std::string("lfb ") + c.name;
    if (*c.operands)
        synopsis += std::string(" ") + c.operands;
    for (const Option& o : c.options) {
        std::string word = o.name;
        if (o.value)
            word += o.optionalValue ? std::string(" [") + o.value + "]" : std::string(" ") + o.value;
        synopsis += o.required ? " " + word : " [" + word + "]";
    }
    return synopsis;
}

const Command* FindCommand(std::span<const Command* const> commands, const std::string& name) {
    const auto it = std::find_if(commands.begin(), commands.end(),
                                 [&](const Command* c) { return name == c->name; });
    return it == commands.end() ? nullptr : *it;
}

// A command's option, given as "--name", "--name=value" or "--name value".
bool TakeOption(const Command& c, const std::string& word, int& i, int argc, char** argv,
                CommandLine& line) {
    const std::size_t equals = word.find('=');
    // Without '=' the count is npos and the whole word is the name. Only the first '=' splits:
    // "--id=a=b" gives "--id" and "a=b".
    const std::string name = word.substr(0, equals);
    const Option* option = c.option(name);
    if (!option) {
        UsageError("unknown option '" + name + "' for '" + c.name + "'");
        return false;
    }
    if (!option->value) {
        if (equals != std::string::npos) {
            UsageError("option '" + name + "' takes no value");
            return false;
        }
        line.flags.insert(name);
        return true;
    }
    if (equals != std::string::npos) {
        line.values[name] = word.substr(equals + 1);
        return true;
    }
    if (option->optionalValue && (i + 1 >= argc || argv[i + 1][0] == '-')) {
        // The entry is created although it is empty, so value() returns a pointer to an empty
        // string here and nullptr only when the option was not given.
        line.values[name].clear();
        return true;
    }
    if (i + 1 >= argc) {
        UsageError("option '" + name + "' needs a value");
        return false;
    }
    // Moves the caller's loop index past the value, which would otherwise be parsed again as a
    // word of its own. A mandatory value is taken even if it starts with a dash: "--id --yes"
    // stores "--yes" and does not set the global answer.
    line.values[name] = argv[++i];
    return true;
}

} // namespace

const Option* Command::option(const std::string& optionName) const {
    const auto it = std::find_if(options.begin(), options.end(),
                                 [&](const Option& o) { return optionName == o.name; });
    return it == options.end() ? nullptr : &*it;
}

int UsageError(const std::string& text) {
    std::fprintf(stderr, "lfb: %s\nTry 'lfb --help'.\n", text.c_str());
    return kExitUsage;
}

std::optional<ParsedLine> ParseCommandLine(int argc, char** argv,
                                           std::span<const Command* const> commands) {
    ParsedLine p;
    bool yes = false, no = false, optionsEnded = false;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // A lone "-" and an empty word are operands too, as is everything after "--".
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            words.push_back(word);
            if (words.size() == 1 && !(p.command = FindCommand(commands, word))) {
                UsageError("unknown command '" + word + "'");
                return std::nullopt;
            }
        } else if (word == "--") {
            optionsEnded = true;
        } else if (word == "--yes") {
            yes = true;
        } else if (word == "--no") {
            no = true;
        } else if (word == "--help" || word == "-h") {
            p.help = true;
        } else if (word == "--version") {
            p.version = true;
        } else if (!p.command) {
            UsageError("unknown option '" + word + "'");
            return std::nullopt;
        } else if (!TakeOption(*p.command, word, i, argc, argv, p.line)) {
            return std::nullopt;
        }
    }
    if (yes && no) {
        UsageError("--yes and --no exclude each other");
        return std::nullopt;
    }
    p.policy = yes  ? ConsoleUi::Policy::Yes
               : no ? ConsoleUi::Policy::No
                    : ConsoleUi::Policy::Refuse;
    // words[0] is the command's name, not an operand; with no words at all, begin() + 1 would be
    // out of range.
    if (!words.empty())
        p.line.args.assign(words.begin() + 1, words.end());
    return p;
}

bool CheckOperands(const Command& c, const CommandLine& line) {
    if (line.args.size() < c.minArgs || line.args.size() > c.maxArgs) {
        UsageError("usage: " + Synopsis(c));
        return false;
    }
    for (const Option& o : c.options) {
        // Asks both containers because an option with a value is stored in values and one without
        // in flags. An empty value, as from "--id=", counts as given.
        if (o.required && !line.value(o.name) && !line.flag(o.name)) {
            UsageError(std::string(c.name) + " needs " + o.name);
            return false;
        }
    }
    return true;
}

void PrintUsage(std::FILE* out, std::span<const Command* const> commands) {
    std::fprintf(out, "Usage: lfb [--yes | --no] COMMAND ARGUMENTS...\n"
                      "       lfb COMMAND --help\n\nCommands:\n");
    for (const Command* c : commands)
        std::fprintf(out, "  %s\n%s", Synopsis(*c).c_str(), Wrapped(c->summary, 6).c_str());
    std::fprintf(out,
                 "\nOptions:\n%s"
                 "Without --yes or --no a question is refused and the command fails.\n"
                 "Messages go to standard error. Exit status: 0 on success, 1 on any failure,\n"
                 "2 for a mistake in the command line (grep and check: 1 when no line holds the\n"
                 "text or a link names no topic, 2 on any failure).\n",
                 kGlobalOptions);
}

void PrintCommandHelp(std::FILE* out, const Command& c) {
    std::fprintf(out, "Usage: %s\n\n%s", Synopsis(c).c_str(), Wrapped(c.summary, 0).c_str());
    if (!c.options.empty()) {
        std::fprintf(out, "\nOptions:\n");
        for (const Option& o : c.options) {
            std::string word = o.name;
            if (o.value)
                word += o.optionalValue ? std::string("[=") + o.value + "]"
                                        : std::string("=") + o.value;
            std::fprintf(out, "  %s\n%s", word.c_str(),
                         Wrapped(std::string(o.required ? "required: " : "") + o.help, 6).c_str());
        }
    }
    std::fprintf(out, "\n--yes or --no answers the questions it asks; see 'lfb --help'.\n");
}

} // namespace lfb::tool
