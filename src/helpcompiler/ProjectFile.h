#pragma once
// The help project file (.HPJ): [OPTIONS], [FILES], [CONFIG] and [MAP], the last with
// #include of C headers of #defines.
#include "helpcompiler/Diagnostics.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lfb::hc {

inline constexpr std::size_t kMaxProjectLine = 2047;
inline constexpr int kMaxIncludeDepth = 5;

struct MapEntry {
    std::string context;
    std::int32_t number = 0;
};

struct HelpProject {
    std::filesystem::path path;
    std::string title;
    std::string copyright;
    std::string citation;
    std::string contents;                     // context string of the contents topic, may be empty
    bool compress = false;                    // LZ77-compressed topic blocks
    std::vector<std::filesystem::path> files; // topic files, resolved and existing
    std::vector<std::string> configMacros;
    std::vector<MapEntry> map;
};

// Reads the project at `path`. Problems go to `diagnostics`; the caller stops when it holds
// errors. Returns false only when the project file itself cannot be read.
bool ReadProjectFile(const std::filesystem::path& path, HelpProject& project,
                     Diagnostics& diagnostics);

// The help file a project makes: its path with the extension replaced by "HLP".
std::filesystem::path HelpFilePathFor(const std::filesystem::path& project);

} // namespace lfb::hc
