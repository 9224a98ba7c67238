// The manual page lfb(1) and the tool's own help name the same commands and, for each
// command and for the tool as a whole, the same options. A command added to the tool without
// its section in the manual (or an option added to one side only) fails here. The pages of
// the other programs name the options of their --help.
#include "RunProgram.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace lfb {
namespace {

using Options = std::set<std::string>;
using OptionsByCommand = std::map<std::string, Options>;
constexpr const char* kWholeTool = "(lfb)";

// Long ("--name") and short ("-i") options, each where a word begins.
Options OptionsIn(const std::string& text) {
    static const std::regex option("(?:^|[\\s,\\[(])(--?[a-zA-Z0-9][a-zA-Z0-9-]*)");
    Options found;
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
        found.insert((*it)[1].str());
    return found;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Help(const std::vector<std::string>& args, const char* program = LFB_BINARY) {
    const test::ProgramResult r = test::RunProgram(program, args);
    EXPECT_EQ(r.status, 0) << ::testing::PrintToString(args) << r.err;
    return r.out;
}

// The options listed under "Options:" in a help text: the first column of each entry.
Options HelpOptions(const std::string& help) {
    Options found;
    bool inOptions = false;
    for (const std::string& line : Lines(help)) {
        if (line == "Options:")
            inOptions = true;
        else if (line.empty())
            inOptions = false;
        else if (inOptions && line.starts_with("  -"))
            found.merge(OptionsIn(line.substr(0, line.find("  ", 2))));
    }
    return found;
}

// From the tool: each command of `lfb --help` with the options of `lfb COMMAND --help`.
OptionsByCommand FromTheHelp() {
    const std::string usage = Help({"--help"});
    OptionsByCommand result{{kWholeTool, HelpOptions(usage)}};
    for (const std::string& line : Lines(usage)) {
        if (!line.starts_with("  lfb "))
            continue;
        const std::string name = line.substr(6, line.find(' ', 6) - 6);
        result[name] = HelpOptions(Help({name, "--help"}));
    }
    return result;
}

// From the manual: each ".SS" of COMMANDS names a command ("lfb NAME ..."); the options are
// the items (".TP") of its section; those of OPTIONS belong to the whole tool.
OptionsByCommand FromTheManual(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::stringstream page;
    page << in.rdbuf();
    OptionsByCommand result;
    std::string section, command;
    bool itemFollows = false;
    for (std::string line : Lines(page.str())) {
        for (std::size_t at; (at = line.find("\\-")) != std::string::npos;)
            line.replace(at, 2, "-");
        if (line.starts_with(".SH ")) {
            section = line.substr(4);
            command = section == "OPTIONS" ? kWholeTool : "";
            if (!command.empty())
                result[command];
        } else if (section == "COMMANDS" && line.starts_with(".SS \"lfb ")) {
            command = line.substr(9, line.find_first_of(" \"", 9) - 9);
            result[command];
        } else if (itemFollows && !command.empty()) {
            result[command].merge(OptionsIn(line));
        }
        itemFollows = line == ".TP";
    }
    return result;
}

TEST(LfbManual, NamesTheCommandsAndOptionsOfTheHelp) {
    const OptionsByCommand help = FromTheHelp();
    ASSERT_GT(help.size(), 1u) << "no commands in lfb --help";
    EXPECT_EQ(FromTheManual(MANUALS "/lfb.1"), help);
}

// The other programs have no commands: their OPTIONS and their --help.
TEST(ProgramManuals, NameTheOptionsOfTheHelp) {
    std::vector<std::pair<const char*, std::string>> programs = {
        {LFBHC_BINARY, MANUALS "/lfbhc.1"}, {LFBCHM_BINARY, MANUALS "/lfbchm.1"}};
#ifdef LEAFBOOKS_BINARY
    programs.emplace_back(LEAFBOOKS_BINARY, MANUALS "/leafbooks.1");
#endif
    for (const auto& [program, page] : programs) {
        const Options help = HelpOptions(Help({"--help"}, program));
        EXPECT_FALSE(help.empty()) << program;
        EXPECT_EQ(FromTheManual(page), (OptionsByCommand{{kWholeTool, help}})) << page;
    }
}

} // namespace
} // namespace lfb
