#include "helpfile/HelpContainer.h"

#include "helpfile/BTree.h"

namespace lfb::help {

HelpContainer::HelpContainer(Bytes file) : file_(file) {
    ByteReader r(file);
    if (file.size() < winhelp::kHelpFileHeaderSize || r.u32() != winhelp::kHelpFileMagic)
        throw FormatError("not a Windows help file");
    const std::uint32_t directoryStart = r.u32();
    forEachLeafEntry(internalFile(directoryStart), [this](ByteReader& entry) {
        std::string name = entry.cstring();
        const std::uint32_t offset = entry.u32();
        directory_.emplace(std::move(name), offset);
    });
}

std::optional<Bytes> HelpContainer::find(std::string_view name) const {
    const auto it = directory_.find(name);
    if (it == directory_.end())
        return std::nullopt;
    return internalFile(it->second);
}

Bytes HelpContainer::internalFile(std::uint32_t offset) const {
    ByteReader r(file_, offset);
    r.u32(); // reserved space
    const std::uint32_t used = r.u32();
    r.u8(); // flags
    if (used > r.remaining())
        throw FormatError("internal file reaches past the end of the help file");
    return r.bytes(used);
}

} // namespace lfb::help
