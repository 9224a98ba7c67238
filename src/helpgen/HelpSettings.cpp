#include "helpgen/HelpSettings.h"

#include <algorithm>
#include <iterator>

namespace lfb {
namespace {

// The characters a help compiler takes in a context string.
bool IsContextCharacter(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           c == '_' || c == '.';
}

// The characters of names every reader of compiled HTML Help takes.
bool IsPortableCharacter(char c) {
    return IsContextCharacter(c) || c == '-';
}

} // namespace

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
    std::string prefix = name.substr(0, kPrefixLimit);
    if (!prefix.empty() && std::all_of(prefix.begin(), prefix.end(), IsContextCharacter))
        return prefix;
    // A name with blanks, hyphens or letters beyond ASCII would give context strings the
    // compiler rejects, and every jump would be dead: keep only what a context string holds.
    prefix.clear();
    std::copy_if(name.begin(), name.end(), std::back_inserter(prefix), IsContextCharacter);
    prefix.resize(std::min(prefix.size(), kPrefixLimit));
    return prefix.empty() ? std::string(kFallbackPrefix) : prefix;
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
    // The notebook's path without the extension of its file name.
    const std::size_t slash = notebookPath.find_last_of("/\\");
    const std::size_t dot = notebookPath.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string stem = hasExtension ? notebookPath.substr(0, dot) : notebookPath;
    p.web = stem + kWebHelpSuffix;
    p.webIndex = p.web + "/" + kWebHelpIndex;
    p.htmlProject = ReplaceLastThree(notebookPath, "HHP");
    p.htmlLog = ReplaceLastThree(notebookPath, "LOG");
    // The contents, the index and the pages keep their names inside the compiled file, where
    // blanks and letters beyond ASCII are not safe for every reader.
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string stored = stem.substr(nameStart);
    std::replace_if(stored.begin(), stored.end(), [](char c) { return !IsPortableCharacter(c); }, '_');
    const std::string storedStem = stem.substr(0, nameStart) + stored;
    p.htmlContents = storedStem + ".HHC";
    p.htmlIndex = storedStem + ".HHK";
    p.htmlPages = storedStem + kHtmlHelpPagesSuffix;
    p.compiledHtml = ReplaceLastThree(notebookPath, "CHM");
    return p;
}

} // namespace lfb
