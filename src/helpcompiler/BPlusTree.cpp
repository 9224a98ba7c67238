#include "helpcompiler/BPlusTree.h"

#include <algorithm>
#include <cstring>

namespace lfb::hc {
namespace {

using namespace winhelp;

struct Page {
    Bytes bytes;
    std::size_t firstEntry = 0; // the entry whose key leads this page's subtree
};

} // namespace

Bytes BuildBTree(const std::vector<BTreeEntry>& entries, std::uint16_t flags,
                 std::uint16_t pageSize, std::string_view structure,
                 std::vector<LeafPage>* leaves) {
    std::vector<Page> pages;

    // Leaf level: as many entries per page as fit.
    std::size_t next = 0;
    do {
        const std::size_t first = next;
        ByteBuffer body;
        std::size_t count = 0;
        while (next < entries.size() &&
               kLeafHeaderSize + body.size() + entries[next].leaf.size() <= pageSize) {
            body.bytes(entries[next++].leaf);
            ++count;
        }
        if (count == 0 && next < entries.size())
            ++next; // an entry larger than a page cannot be stored; callers never make one
        const auto number = static_cast<std::uint16_t>(pages.size());
        ByteBuffer page;
        page.u16(static_cast<unsigned>(pageSize - kLeafHeaderSize - body.size()));
        page.u16(static_cast<unsigned>(count));
        page.u16(number == 0 ? kNoPage : number - 1u);
        page.u16(next < entries.size() ? number + 1u : kNoPage);
        page.bytes(body.data());
        page.data().resize(pageSize, 0);
        if (leaves)
            leaves->push_back({static_cast<std::uint32_t>(first), number});
        pages.push_back({page.take(), first});
    } while (next < entries.size());

    // Index levels until one page remains.
    std::size_t levelBegin = 0;
    std::size_t levelEnd = pages.size();
    int levels = 1;
    while (levelEnd - levelBegin > 1) {
        ++levels;
        std::size_t child = levelBegin;
        const std::size_t newBegin = pages.size();
        while (child < levelEnd) {
            const std::size_t firstChild = child;
            ByteBuffer body;
            ++child;
            std::size_t count = 0;
            while (child < levelEnd) {
                const Bytes& key = entries[pages[child].firstEntry].key;
                if (kIndexHeaderSize + body.size() + key.size() + 2 > pageSize)
                    break;
                body.bytes(key);
                body.u16(static_cast<unsigned>(child));
                ++count;
                ++child;
            }
            ByteBuffer page;
            page.u16(static_cast<unsigned>(pageSize - kIndexHeaderSize - body.size()));
            page.u16(static_cast<unsigned>(count));
            page.u16(static_cast<unsigned>(firstChild));
            page.bytes(body.data());
            page.data().resize(pageSize, 0);
            pages.push_back({page.take(), pages[firstChild].firstEntry});
        }
        levelBegin = newBegin;
        levelEnd = pages.size();
    }

    ByteBuffer out;
    out.u16(kBTreeMagic);
    out.u16(flags);
    out.u16(pageSize);
    char format[kBTreeStructureSize] = {};
    std::memcpy(format, structure.data(), std::min(structure.size(), kBTreeStructureSize));
    out.bytes(format, kBTreeStructureSize);
    out.u16(0);                                            // must be zero
    out.u16(static_cast<unsigned>(pages.size() - levels)); // page splits
    out.u16(static_cast<unsigned>(pages.size() - 1));      // root page
    out.u16(kNoPage);                                      // must be -1
    out.u16(static_cast<unsigned>(pages.size()));
    out.u16(static_cast<unsigned>(levels));
    out.u32(static_cast<std::uint32_t>(entries.size()));
    for (const Page& p : pages)
        out.bytes(p.bytes);
    return out.take();
}

} // namespace lfb::hc
