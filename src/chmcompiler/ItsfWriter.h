#pragma once
// The ITSF container a compiled help file is: a header, a directory of named files in 4 KB
// chunks (listing chunks, and index chunks over them when there is more than one), and the
// content: the uncompressed section's files, among them the compressed section's stream.
#include "chmcompiler/LzxSection.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lfb::chm {

enum class Section { Uncompressed = 0, Compressed = 1 };

struct ContainerFile {
    std::string name; // "/index.html", "/#SYSTEM", "::DataSpace/..." in UTF-8
    Section section = Section::Compressed;
    Bytes data;
};

inline constexpr std::uint32_t kDirectoryChunkSize = 0x1000;

// Readers look names up without regard to ASCII case, and expect the directory in that order.
bool NameLess(const std::string& a, const std::string& b);
bool SameName(const std::string& a, const std::string& b);
// The name as readers compare it (ASCII letters in lower case): equal keys, same names.
std::string NameKey(std::string_view name);

// The whole file. The names must differ (SameName) and each must fit a directory chunk.
Bytes BuildContainer(std::vector<ContainerFile> files, std::uint32_t languageId);

// The longest name a directory chunk holds.
inline constexpr std::size_t kMaxNameBytes = 1024;

} // namespace lfb::chm
