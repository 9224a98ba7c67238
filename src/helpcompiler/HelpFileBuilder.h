#pragma once
// The container of a help file: a 16-byte header, the internal files each behind a 9-byte
// file header, and the internal directory, a B+ tree from file name to file offset.
#include "helpcompiler/ByteBuffer.h"

#include <map>
#include <string>

namespace lfb::hc {

inline constexpr std::uint32_t kHelpFileMagic = 0x00035F3F;
inline constexpr std::size_t kHelpFileHeaderSize = 16;
inline constexpr std::size_t kFileHeaderSize = 9;

class HelpFileBuilder {
public:
    void add(const std::string& name, Bytes data) { files_[name] = std::move(data); }
    Bytes build() const;

private:
    std::map<std::string, Bytes> files_; // in directory order (byte order of the names)
};

} // namespace lfb::hc
