#pragma once
// Compiles an HTML Help project (X.HHP with its contents, index and pages) into X.CHM beside
// it. Errors stop the build and leave any earlier X.CHM as it was; warnings do not.
#include "chmcompiler/HtmlHelpProject.h"
#include "helpcompiler/ByteBuffer.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace lfb::chm {

struct ChmResult {
    bool ok = false;
    std::filesystem::path helpFile;
    std::uint64_t pageBytes = 0; // the project's files, as read
    std::uint64_t fileBytes = 0; // the compiled file
    Diagnostics diagnostics;
};

ChmResult CompileChmProject(const std::filesystem::path& project);

// The compiled help file's name for a project: X.HHP -> X.CHM (x.hhp -> x.chm).
std::filesystem::path ChmPathFor(const std::filesystem::path& project);

// The #SYSTEM file: the names of the contents and index files, the default topic, the title
// and the language, which viewers read to show the help.
hc::Bytes SystemFile(const HtmlHelpProject& project, const std::string& compiledName);

} // namespace lfb::chm
