#include "helpcompiler/HelpFileBuilder.h"

#include "helpcompiler/BPlusTree.h"

#include <vector>

namespace lfb::hc {
namespace {

constexpr std::uint8_t kFileFlags = 4;

void PutFile(ByteBuffer& out, const Bytes& data) {
    out.u32(static_cast<std::uint32_t>(kFileHeaderSize + data.size())); // reserved space
    out.u32(static_cast<std::uint32_t>(data.size()));                   // used space
    out.u8(kFileFlags);
    out.bytes(data);
}

} // namespace

Bytes HelpFileBuilder::build() const {
    ByteBuffer out;
    out.zeros(kHelpFileHeaderSize);
    std::vector<BTreeEntry> directory;
    for (const auto& [name, data] : files_) {
        BTreeEntry e;
        ByteBuffer key;
        key.stringz(name);
        e.key = key.data();
        key.u32(static_cast<std::uint32_t>(out.size()));
        e.leaf = key.take();
        directory.push_back(std::move(e));
        PutFile(out, data);
    }
    const auto directoryStart = static_cast<std::uint32_t>(out.size());
    PutFile(out, BuildBTree(directory, kDirectoryFlags, kDirectoryPageSize, "z4"));
    out.patchU32(0, kHelpFileMagic);
    out.patchU32(4, directoryStart);
    out.patchU32(8, 0xFFFFFFFFu); // no free blocks
    out.patchU32(12, static_cast<std::uint32_t>(out.size()));
    return out.take();
}

} // namespace lfb::hc
