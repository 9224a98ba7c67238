#include "helpcompiler/HelpFileBuilder.h"

#include "helpcompiler/BPlusTree.h"

#include <vector>

namespace lfb::hc {
namespace {

using namespace winhelp;

Bytes FileHeader(std::uint64_t size) {
    ByteBuffer out;
    out.u32(static_cast<std::uint32_t>(kFileHeaderSize + size)); // reserved space
    out.u32(static_cast<std::uint32_t>(size));                   // used space
    out.u8(kFileFlags);
    return out.take();
}

} // namespace

void HelpFileBuilder::add(std::string_view name, Bytes data) {
    File& f = files_[std::string(name)];
    f.size = data.size();
    f.data = std::move(data);
    f.write = nullptr;
}

void HelpFileBuilder::add(std::string_view name, std::uint64_t size,
                          std::function<bool(ByteSink&)> write) {
    File& f = files_[std::string(name)];
    f.data.clear();
    f.size = size;
    f.write = std::move(write);
}

bool HelpFileBuilder::write(ByteSink& out) const {
    // Where each file goes follows from the sizes alone.
    std::vector<BTreeEntry> directory;
    std::uint64_t at = kHelpFileHeaderSize;
    for (const auto& [name, file] : files_) {
        BTreeEntry e;
        ByteBuffer key;
        key.stringz(name);
        e.key = key.data();
        key.u32(static_cast<std::uint32_t>(at));
        e.leaf = key.take();
        directory.push_back(std::move(e));
        at += kFileHeaderSize + file.size;
    }
    const Bytes tree = BuildBTree(directory, kDirectoryFlags, kDirectoryPageSize, kDirectoryStructure);
    ByteBuffer header;
    header.u32(kHelpFileMagic);
    header.u32(static_cast<std::uint32_t>(at)); // the directory
    header.u32(kNoFreeBlock);
    header.u32(static_cast<std::uint32_t>(at + kFileHeaderSize + tree.size()));
    out.write(header.data().data(), header.size());
    for (const auto& [name, file] : files_) {
        const Bytes head = FileHeader(file.size);
        out.write(head.data(), head.size());
        if (file.write) {
            if (!file.write(out))
                return false;
        } else {
            out.write(file.data.data(), file.data.size());
        }
    }
    const Bytes head = FileHeader(tree.size());
    out.write(head.data(), head.size());
    out.write(tree.data(), tree.size());
    return true;
}

} // namespace lfb::hc
