#pragma once
// Which program compiles a kind of help project: the command in the kind's environment
// variable (LEAFBOOKS_HELP_COMPILER for WinHelp's .hpj), else the desktop's default
// application for the MIME type of the project files (asked from xdg-mime, when the desktop
// utilities are installed), read from its desktop entry; without either, the program's own
// compiler for the kind (lfbhc, lfbchm) installed beside the program.
#include <optional>
#include <string>
#include <vector>

namespace lfb {

inline constexpr const char* kHelpCompilerVariable = "LEAFBOOKS_HELP_COMPILER";
// The type under which the desktop registers .hpj files associated with a Windows program.
inline constexpr const char* kHelpProjectMimeType = "application/x-wine-extension-hpj";
inline constexpr const char* kBundledCompiler = "lfbhc";
inline constexpr const char* kChmCompilerVariable = "LEAFBOOKS_CHM_COMPILER";
inline constexpr const char* kHtmlHelpProjectMimeType = "application/x-wine-extension-hhp";
inline constexpr const char* kBundledChmCompiler = "lfbchm";
inline constexpr const char* kMimeQueryProgram = "xdg-mime";

// How the compiler of one kind of help project is found.
struct HelpCompilerKind {
    const char* variable;    // names the compiler's command
    const char* mimeType;    // the desktop's type of the project files
    const char* bundledName; // the program's own compiler
};
inline constexpr HelpCompilerKind kWinHelpCompiler{kHelpCompilerVariable, kHelpProjectMimeType,
                                                   kBundledCompiler};
inline constexpr HelpCompilerKind kHtmlHelpCompiler{
    kChmCompilerVariable, kHtmlHelpProjectMimeType, kBundledChmCompiler};

enum class CompilerLookupStatus { Found, NoAssociation, Failed };

struct CompilerLookup {
    CompilerLookupStatus status = CompilerLookupStatus::NoAssociation;
    std::vector<std::string> command; // program, then its own arguments
};

CompilerLookup LookUpHelpCompiler(const HelpCompilerKind& kind = kWinHelpCompiler);

// The program's own compiler of the kind: the first executable of its name in the bundled
// folders (by default the program's own folder and, in a build tree, ../tools/NAME), as an
// absolute path.
std::optional<std::string> FindBundledHelpCompiler(const HelpCompilerKind& kind = kWinHelpCompiler);
// Folders searched instead of the default ones, for every kind; none: the default ones again.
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
