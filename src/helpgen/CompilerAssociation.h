#pragma once
// Which program compiles help projects: the command in LEAFBOOKS_HELP_COMPILER, else the
// desktop's default application for the MIME type of .hpj files (asked from xdg-mime, when
// the desktop utilities are installed), read from its desktop entry; without either, the
// program's own compiler lfbhc installed beside the program.
#include <optional>
#include <string>
#include <vector>

namespace lfb {

inline constexpr const char* kHelpCompilerVariable = "LEAFBOOKS_HELP_COMPILER";
// The type under which the desktop registers .hpj files associated with a Windows program.
inline constexpr const char* kHelpProjectMimeType = "application/x-wine-extension-hpj";
inline constexpr const char* kMimeQueryProgram = "xdg-mime";

enum class CompilerLookupStatus { Found, NoAssociation, Failed };

struct CompilerLookup {
    CompilerLookupStatus status = CompilerLookupStatus::NoAssociation;
    std::vector<std::string> command; // program, then its own arguments
};

inline constexpr const char* kBundledCompiler = "lfbhc";

CompilerLookup LookUpHelpCompiler();

// The program's own compiler: the first executable lfbhc in the bundled folders (by default
// the program's own folder and, in a build tree, ../tools/lfbhc), as an absolute path.
std::optional<std::string> FindBundledHelpCompiler();
void SetBundledCompilerFolders(std::vector<std::string> folders);

// Splits `text` into words the way a shell does, without expansions: blanks separate words,
// single quotes keep everything, double quotes keep all but \" \\ \$ \`, a backslash outside
// quotes keeps the next character. False on an unterminated quote.
bool SplitCommandLine(const std::string& text, std::vector<std::string>& words);

// The command of a desktop entry's Exec key with its field codes (%f, %U, ...) removed;
// nothing when the entry has no usable Exec key.
std::optional<std::vector<std::string>> DesktopEntryCommand(const std::string& contents);

// The file of the desktop entry `id` in the XDG data folders, or nothing.
std::optional<std::string> FindDesktopEntry(const std::string& id);

} // namespace lfb
