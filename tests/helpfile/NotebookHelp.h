#pragma once
// A notebook's help made the way the program makes it: the topics' work files, the RTF topic
// file, project file and (with the option) C header written by help generation, then the
// project compiled by the help compiler's library. What comes out is read by the reader.
#include "helpcompiler/HelpCompiler.h"
#include "helpfile/HelpModel.h"
#include "helpgen/HelpSettings.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lfb::help::test {

struct NotebookTopic {
    std::string name;
    std::string text; // as the editor saves it, LF line ends
};

struct NotebookHelpOptions {
    std::string title = "Round Trip Help";
    bool compress = true;
    bool header = false; // the C header, and so a [MAP] section
};

struct NotebookHelp {
    HelpPaths paths;
    bool sourcesWritten = false;
    hc::CompileResult compiled;
    std::string diagnostics; // the compiler's lines, one a line

    bool compiledWithoutDiagnostics() const {
        return sourcesWritten && compiled.ok && diagnostics.empty();
    }
};

// Writes the notebook `book` (for example "BOOK.LFB", whose base name is the prefix of the
// context strings) of `topics` in `folder` and compiles its help there.
NotebookHelp MakeNotebookHelp(const std::filesystem::path& folder, const std::string& book,
                              const std::vector<NotebookTopic>& topics,
                              const NotebookHelpOptions& options);

// The raw bytes of the file at `path` (empty when it cannot be read).
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

} // namespace lfb::help::test
