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

// The whole file written a file at a time: the compressed section's files are coded as they
// come and wait, compressed, in `content` (so that only the directory is held), the few
// uncompressed ones are held until the end. The names must differ (SameName) and each must fit
// a directory chunk.
class ContainerWriter {
public:
    ContainerWriter(std::uint32_t languageId, hc::TopicSpill& content);

    // The next file of the compressed section; they come in the order of NameLess.
    void addCompressed(const std::string& name, const Bytes& data);
    void addUncompressed(ContainerFile file);
    // Writes the whole file to `out`; false when the content could not be read back.
    bool finish(hc::ByteSink& out);

    // A file as the directory lists it.
    struct Listed {
        std::string name;
        Section section = Section::Compressed;
        std::uint64_t offset = 0; // in its section
        std::uint64_t size = 0;
    };

private:
    class ToSpill final : public hc::ByteSink {
    public:
        explicit ToSpill(hc::TopicSpill& spill) : spill_(spill) {}
        void write(const std::uint8_t* data, std::size_t size) override {
            spill_.write(data, size);
        }

    private:
        hc::TopicSpill& spill_;
    };

    std::uint32_t languageId_;
    hc::TopicSpill& content_;
    ToSpill toContent_;
    LzxStream lzx_;
    std::vector<Listed> compressed_;
    std::vector<ContainerFile> uncompressed_;
};

// The whole file in memory.
Bytes BuildContainer(std::vector<ContainerFile> files, std::uint32_t languageId);

// The longest name a directory chunk holds.
inline constexpr std::size_t kMaxNameBytes = 1024;

} // namespace lfb::chm
