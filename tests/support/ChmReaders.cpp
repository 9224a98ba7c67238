#include "ChmReaders.h"

#include "RunProgram.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace lfb::test {
namespace fs = std::filesystem;

std::optional<std::string> FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> ChmlibNames(const std::string& enumTool, const fs::path& chm) {
    const ProgramResult r = RunProgram(enumTool, {chm.string()});
    if (r.status != 0)
        return std::nullopt;
    // "   1   135091        7   normal file\t\t/help.css": the name follows the tabs.
    std::vector<std::string> names;
    std::stringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t tab = line.rfind('\t');
        if (tab != std::string::npos && line.find(" file") != std::string::npos)
            names.push_back(line.substr(tab + 1));
    }
    return names;
}

namespace {

std::map<std::string, std::string> FilesUnder(const fs::path& into) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(into)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), into).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

} // namespace

std::optional<std::map<std::string, std::string>> ChmlibExtract(const std::string& extractTool,
                                                                const fs::path& chm, const fs::path& into) {
    fs::create_directories(into);
    const ProgramResult r = RunProgram(extractTool, {chm.string(), into.string()});
    if (r.status != 0 || r.out.find("ERROR") != std::string::npos)
        return std::nullopt;
    return FilesUnder(into);
}

std::optional<std::map<std::string, std::string>> SevenZipExtract(const std::string& sevenZip,
                                                                  const fs::path& chm, const fs::path& into) {
    fs::create_directories(into);
    const ProgramResult r =
        RunProgram(sevenZip, ProgramRun{.args = {"x", "-y", "-o" + into.string(), chm.string()},
                                        .env = {{"LC_ALL", "C.UTF-8"}}});
    if (r.status != 0)
        return std::nullopt;
    return FilesUnder(into);
}

std::optional<std::vector<std::string>> SevenZipNames(const std::string& sevenZip, const fs::path& chm) {
    const ProgramResult r = RunProgram(sevenZip, {"l", "-slt", "-sccUTF-8", chm.string()});
    if (r.status != 0)
        return std::nullopt;
    std::vector<std::string> names;
    std::stringstream lines(r.out);
    bool inList = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("----------", 0) == 0)
            inList = true;
        else if (inList && line.rfind("Path = ", 0) == 0)
            names.push_back(line.substr(7));
    }
    return names;
}

} // namespace lfb::test
