#include "NotebookHelp.h"

#include "helpgen/HelpGeneration.h"
#include "helpgen/HelpProgress.h"
#include "store/StringDict.h"
#include "store/WorkArea.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace lfb::help::test {

NotebookHelp MakeNotebookHelp(const std::filesystem::path& folder, const std::string& book,
                              const std::vector<NotebookTopic>& topics,
                              const NotebookHelpOptions& options) {
    NotebookHelp help;
    help.paths = DeriveHelpPaths((folder / book).string());

    TStringDict dictionary;
    int files = 0;
    for (const NotebookTopic& t : topics) {
        char name[16];
        std::snprintf(name, sizeof name, "N%07d", files++);
        const std::string work = (folder / name).string();
        if (!WriteWorkFile(work, t.text) || !dictionary.AddTopic(t.name, work))
            return help;
    }

    HelpSettings settings;
    settings.title = options.title;
    settings.compress = options.compress ? 1 : 0;
    settings.cHeader = options.header ? 1 : 0;
    SilentHelpProgress progress;
    help.sourcesWritten = WriteHelpSources(dictionary, help.paths, settings, progress);
    if (!help.sourcesWritten)
        return help;

    help.compiled = hc::CompileProject(help.paths.project);
    for (const hc::Diagnostic& d : help.compiled.diagnostics.all())
        help.diagnostics += hc::Diagnostics::format(d) + "\n";
    return help;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace lfb::help::test
