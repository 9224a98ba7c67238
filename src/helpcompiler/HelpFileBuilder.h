#pragma once
// The container of a help file: a 16-byte header, the internal files each behind a 9-byte
// file header, and the internal directory, a B+ tree from file name to file offset.
#include "helpcompiler/ByteBuffer.h"
#include "helpcompiler/TopicSpill.h"

#include <functional>
#include <map>
#include <string>

namespace lfb::hc {

inline constexpr std::uint32_t kHelpFileMagic = 0x00035F3F;
inline constexpr std::size_t kHelpFileHeaderSize = 16;
inline constexpr std::size_t kFileHeaderSize = 9;

class HelpFileBuilder {
public:
    void add(const std::string& name, Bytes data);
    // A file of `size` bytes that `write` gives when the help file is written (false: failed).
    void add(const std::string& name, std::uint64_t size,
             std::function<bool(ByteSink&)> write);
    // The whole help file to `out`, the files in directory order; false when a file's `write`
    // failed.
    bool write(ByteSink& out) const;

private:
    struct File {
        Bytes data;
        std::uint64_t size = 0;
        std::function<bool(ByteSink&)> write; // when the data is not held here
    };
    std::map<std::string, File> files_; // in directory order (byte order of the names)
};

} // namespace lfb::hc
