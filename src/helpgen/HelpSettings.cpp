#include "helpgen/HelpSettings.h"

namespace lfb {

HelpSettings& helpSettings() {
    static HelpSettings settings;
    return settings;
}

std::string ReplaceLastThree(const std::string& path, const char* extension) {
    return path.substr(0, path.size() >= 3 ? path.size() - 3 : 0) + extension;
}

std::string HelpPrefix(const std::string& notebookPath) {
    const std::size_t slash = notebookPath.find_last_of("/\\");
    std::string name = slash == std::string::npos ? notebookPath : notebookPath.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name.substr(0, kPrefixLimit);
}

HelpPaths DeriveHelpPaths(const std::string& notebookPath) {
    HelpPaths p;
    p.rtf = ReplaceLastThree(notebookPath, "RTF");
    p.project = ReplaceLastThree(notebookPath, "HPJ");
    p.log = ReplaceLastThree(notebookPath, "HPO");
    p.help = ReplaceLastThree(p.log, "HLP");
    p.batch = ReplaceLastThree(p.log, "BAT");
    p.header = ReplaceLastThree(p.log, "INC");
    // The phrase file has the two-letter extension PH.
    p.phrase = ReplaceLastThree(p.log, "PH");
    p.prefix = HelpPrefix(notebookPath);
    return p;
}

} // namespace lfb
