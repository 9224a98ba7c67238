#include "helpgen/CompilerAssociation.h"

#include "platform/ProcessRunner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace lfb {
namespace {

constexpr const char* kDesktopGroup = "[Desktop Entry]";
constexpr const char* kExecKey = "Exec=";

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// The general escapes of desktop entry values: \s \n \t \r \\.
constexpr std::string_view kEscapeLetters = "sntr";
constexpr std::string_view kEscapedChars = " \n\t\r";
std::string Unescaped(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char c = value[++i];
        if (const std::size_t k = kEscapeLetters.find(c); k != std::string_view::npos)
            out += kEscapedChars[k];
        else if (c == '\\')
            out += "\\\\"; // still a backslash to the quoting rules
        else
            out += std::string{'\\', c};
    }
    return out;
}

// An Exec word without its field codes; nothing when the word was only a field code.
std::optional<std::string> WithoutFieldCodes(const std::string& word) {
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%' || i + 1 == word.size()) {
            out += word[i];
            continue;
        }
        if (word[++i] == '%')
            out += '%';
        // Every other code names files, icons or names, which the caller adds itself.
    }
    if (out.empty() && !word.empty())
        return std::nullopt;
    return out;
}

} // namespace

bool SplitCommandLine(const std::string& text, std::vector<std::string>& words) {
    words.clear();
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const std::size_t end = text.find('\'', i + 1);
            if (end == std::string::npos)
                return false;
            word.append(text, i + 1, end - i - 1);
            i = end;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i >= text.size())
                    return false;
                if (text[i] == '"')
                    break;
                if (text[i] == '\\' && i + 1 < text.size() &&
                    std::string_view("\"\\$`").find(text[i + 1]) != std::string_view::npos)
                    ++i;
                word += text[i];
            }
        } else if (c == '\\' && i + 1 < text.size()) {
            word += text[++i];
        } else {
            word += c;
        }
    }
    if (inWord)
        words.push_back(word);
    return true;
}

std::optional<std::vector<std::string>> DesktopEntryCommand(const std::string& contents) {
    std::istringstream in(contents);
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        line = Trimmed(line);
        if (!line.empty() && line.front() == '[') {
            inGroup = line == kDesktopGroup;
            continue;
        }
        if (!inGroup || line.rfind(kExecKey, 0) != 0)
            continue;
        std::vector<std::string> words;
        if (!SplitCommandLine(Unescaped(line.substr(std::string_view(kExecKey).size())), words))
            return std::nullopt;
        std::vector<std::string> command;
        for (const std::string& w : words) {
            if (auto kept = WithoutFieldCodes(w))
                command.push_back(*kept);
        }
        if (command.empty())
            return std::nullopt;
        return command;
    }
    return std::nullopt;
}

std::optional<std::string> FindDesktopEntry(const std::string& id) {
    namespace fs = std::filesystem;
    if (id.empty() || id.find('/') != std::string::npos)
        return std::nullopt;
    std::vector<std::string> bases;
    bases.push_back(EnvOr("XDG_DATA_HOME", EnvOr("HOME", "") + "/.local/share"));
    std::stringstream dirs(EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"));
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (!dir.empty())
            bases.push_back(dir);
    }
    // "vendor-name.desktop" may also live in the folder vendor as name.desktop.
    std::vector<std::string> names{id};
    if (const std::size_t dash = id.find('-'); dash != std::string::npos)
        names.push_back(id.substr(0, dash) + "/" + id.substr(dash + 1));
    for (const std::string& base : bases) {
        for (const std::string& name : names) {
            const fs::path candidate = fs::path(base) / "applications" / name;
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec))
                return candidate.string();
        }
    }
    return std::nullopt;
}

namespace {

// The folders set by SetBundledCompilerFolders; nothing: the default ones.
std::optional<std::vector<std::string>>& ChosenFolders() {
    static std::optional<std::vector<std::string>> folders;
    return folders;
}

std::vector<std::string> BundledFolders(const HelpCompilerKind& kind) {
    if (ChosenFolders())
        return *ChosenFolders();
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    const std::filesystem::path dir = exe.parent_path();
    // Installed side by side, or the build tree (app/ and tools/NAME/ are siblings).
    return {dir.string(), (dir / ".." / "tools" / kind.bundledName).string()};
}

CompilerLookup LookUpAssociation(const HelpCompilerKind& kind) {
    CompilerLookup lookup;
    if (const char* command = std::getenv(kind.variable); command && *command) {
        if (!SplitCommandLine(command, lookup.command)) {
            lookup.status = CompilerLookupStatus::Failed;
            return lookup;
        }
        lookup.status = lookup.command.empty()           ? CompilerLookupStatus::NoAssociation
                        : lookup.command.front().empty() ? CompilerLookupStatus::Failed
                                                         : CompilerLookupStatus::Found;
        return lookup;
    }
    if (!FindProgram(kMimeQueryProgram)) {
        lookup.status = CompilerLookupStatus::NoAssociation;
        return lookup;
    }
    std::string answer;
    int status = 0;
    if (!RunForOutput(kMimeQueryProgram, {"query", "default", kind.mimeType}, answer,
                      status) ||
        status != 0) {
        lookup.status = CompilerLookupStatus::Failed;
        return lookup;
    }
    const std::string id = Trimmed(answer.substr(0, answer.find_first_of(";\n")));
    if (id.empty()) {
        lookup.status = CompilerLookupStatus::NoAssociation;
        return lookup;
    }
    const std::optional<std::string> entry = FindDesktopEntry(id);
    std::ifstream file;
    if (entry)
        file.open(*entry);
    if (!file) {
        lookup.status = CompilerLookupStatus::Failed;
        return lookup;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    if (auto command = DesktopEntryCommand(contents.str()); command && !command->front().empty()) {
        lookup.command = std::move(*command);
        lookup.status = CompilerLookupStatus::Found;
    } else {
        lookup.status = CompilerLookupStatus::Failed;
    }
    return lookup;
}

} // namespace

std::optional<std::string> FindBundledHelpCompiler(const HelpCompilerKind& kind) {
    for (const std::string& folder : BundledFolders(kind)) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / kind.bundledName;
        if (::access(candidate.c_str(), X_OK) == 0)
            return std::filesystem::weakly_canonical(candidate).string();
    }
    return std::nullopt;
}

void SetBundledCompilerFolders(std::vector<std::string> folders) {
    if (folders.empty())
        ChosenFolders().reset();
    else
        ChosenFolders() = std::move(folders);
}

CompilerLookup LookUpHelpCompiler(const HelpCompilerKind& kind) {
    CompilerLookup lookup = LookUpAssociation(kind);
    if (lookup.status != CompilerLookupStatus::NoAssociation)
        return lookup;
    if (std::optional<std::string> bundled = FindBundledHelpCompiler(kind)) {
        lookup.command = {*bundled};
        lookup.status = CompilerLookupStatus::Found;
    }
    return lookup;
}

} // namespace lfb
